#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/MediaTime.h"
#include "kit/media/ffmpeg/CodecContext.h"
#include "kit/media/ffmpeg/Demuxer.h"
#include "kit/media/ffmpeg/Frame.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

struct AVStream;

namespace kit::ffmpeg {

// A decoded picture and its place on the stream's time line.
struct VideoFrame {
    Frame frame;
    MediaTime time;        // presentation time
    int64_t timestamp = 0; // `time` in the stream's time base
};

// Decodes the first video stream of a movie file, in presentation order, on the calling thread.
//
//   nextFrame()          the next frame, or none at the end
//   seekToKeyFrame(t)    the next frames start at the key frame at or before t
//   frameAt(t, before, after)
//                        the frame shown at t (the last one starting at or before it, known once the
//                        next one is decoded: container durations follow decode order), or with
//                        tolerances any frame starting inside [t - before, t + after], whichever comes
//                        first while decoding from the key frame. Moving forward it keeps decoding from
//                        where it is unless a key frame lies between; frames in between are decoded,
//                        never converted, and those that are neither the answer nor referred to by
//                        another frame are not even decoded.
//
// A returned frame stays valid until the next call. Not thread-safe; a cancellation flag set from
// another thread makes the running call fail with a cancellation error.
class VideoDecoder {
public:
    struct Options {
        int threads = 0;
        // Whether the pictures in flight before the first comes out (one per decoding thread, two for
        // the stream's reordering) are made ahead, at the stored size, while the movie is probed (see
        // PicturePool); for a decoder that will decode many pictures from its start.
        bool warmsPictures = false;
        int pictureWidth = 0;
        int pictureHeight = 0;
    };
    static Result<std::unique_ptr<VideoDecoder>> open(const std::string& path, Options options);
    static Result<std::unique_ptr<VideoDecoder>> open(const std::string& path) { return open(path, Options{}); }

    AVStream* stream() const { return demuxer_->stream(streamIndex_); }
    const CodecContext& codec() const { return *codec_; }

    Result<const VideoFrame*> nextFrame();
    Result<void> seekToKeyFrame(const MediaTime& time);
    Result<const VideoFrame*> frameAt(const MediaTime& time, const MediaTime& toleranceBefore,
                                      const MediaTime& toleranceAfter);
    Result<const VideoFrame*> frameAt(const MediaTime& time)
    {
        return frameAt(time, MediaTime::zero(), MediaTime::zero());
    }

    // The pictures made ahead, counted once the decoder has its threads; for tests and benchmarks.
    static int warmedPictureCount(const Options& options);

    // Counts frames that came out of the decoder, for tests and benchmarks of the reuse.
    int64_t decodedFrameCount() const { return decodedFrames_; }

    void setCancellationFlag(const std::atomic<bool>* flag) { cancelled_ = flag; }

private:
    VideoDecoder(std::unique_ptr<Demuxer> demuxer, std::unique_ptr<CodecContext> codec, int streamIndex);

    Result<bool> decodeInto(VideoFrame& frame);
    Result<bool> feedDecoder();
    void chooseWhetherToSkip(const AVPacket& packet);
    Result<void> seekAtOrBefore(int64_t target);
    bool canDecodeForwardTo(int64_t target) const;
    Result<const VideoFrame*> searchForward(int64_t target, int64_t earliest);
    bool isCancelled() const { return cancelled_ && cancelled_->load(); }
    void resetPosition();

    std::unique_ptr<Demuxer> demuxer_;
    std::unique_ptr<CodecContext> codec_;
    int streamIndex_;
    StreamClock clock_;
    Packet packet_;
    Frame scratch_;
    VideoFrame current_;               // the last frame handed out
    std::optional<VideoFrame> pending_; // decoded ahead by a search, not yet handed out
    bool hasCurrent_ = false;
    bool draining_ = false;
    bool finished_ = false;
    int64_t lastPacketDts_ = INT64_MIN;
    int64_t firstPacketDtsAfterSeek_ = INT64_MIN;
    // While a search runs: its target, and the latest start at or before it among the packets read.
    // A frame that starts earlier than that can never be the answer.
    int64_t searchTarget_ = INT64_MIN;
    int64_t latestCandidate_ = INT64_MIN;
    int64_t decodedFrames_ = 0;
    const std::atomic<bool>* cancelled_ = nullptr;
};

} // namespace kit::ffmpeg
