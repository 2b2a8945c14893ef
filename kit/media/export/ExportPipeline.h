#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/export/BoundedQueue.h"
#include "kit/media/export/ExportPlan.h"
#include "kit/media/export/FramePlacement.h"
#include "kit/media/ffmpeg/FFmpeg.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace kit::ffmpeg {
class H264Encoder;
class MovieFile;
class VideoDecoder;
} // namespace kit::ffmpeg

namespace kit::exporting {

class SoundTrackWriter;

// Writes the movie an export plan describes. Five stages run at once, joined by small bounded queues:
// decoding (on the decoder's own threads), compositing (the picture placed in the render and the
// layers drawn over it), encoding (x264's threads), writing the encoded pictures and, beside them, the
// sound (copied packet by packet when it is AAC, encoded otherwise), kept about a second ahead of the
// picture. The thread that hands pictures to x264 does nothing else: x264 waits on it for every frame.
class ExportPipeline {
public:
    explicit ExportPipeline(ExportPlan plan);
    ~ExportPipeline();

    // Runs to the end on the calling thread; the movie exists at the plan's output path only on success.
    Result<void> run();
    // From any thread: stops every stage; `run` then fails with a cancellation error.
    void cancel();
    // 0...1, readable from any thread.
    double progress() const { return progress_.load(); }
    int64_t outputFrameCount() const { return outputFrames_; }

private:
    struct SourcePicture {
        ffmpeg::Frame frame;
        MediaTime time; // on the composition's time line
    };

    Result<void> prepareDecoding();
    Result<void> prepareEncoding();
    void readVideo();
    void composite();
    Result<void> compositeFrames();
    int pictureThreadCount(const FramePlacement& placement) const;
    Result<void> encodeVideo();
    void writeVideo();
    void writeAudio();
    void waitForVideoToCatchUp(double audioSeconds);
    void noteVideoWritten(double seconds);
    void fail(const Error& error);
    std::optional<Error> firstFailure();
    bool stopped() const { return stopped_.load(); }

    ExportPlan plan_;
    int64_t outputFrames_ = 0;
    std::unique_ptr<ffmpeg::MovieFile> file_;
    std::unique_ptr<ffmpeg::VideoDecoder> decoder_;
    std::unique_ptr<ffmpeg::H264Encoder> encoder_;
    int videoStream_ = -1;
    std::mutex soundMutex_; // the sound is set up while the other stages run, and any of them may stop it
    std::unique_ptr<SoundTrackWriter> sound_;

    BoundedQueue<SourcePicture> sourcePictures_{1};
    BoundedQueue<ffmpeg::Frame> outputPictures_;
    // Encoded pictures are small: a write that waits on the disk or on the sound's turn holds x264 back
    // only once this many are waiting.
    BoundedQueue<ffmpeg::Packet> encodedPictures_{8};

    std::atomic<double> progress_ = 0;
    std::atomic<bool> stopped_ = false;
    std::mutex failureMutex_;
    std::optional<Error> failure_;

    std::mutex pacingMutex_;
    std::condition_variable pacing_;
    double videoWrittenSeconds_ = -1e9;
    bool videoFinished_ = false;
};

} // namespace kit::exporting
