#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/export/ExportPlan.h"
#include "kit/media/ffmpeg/FFmpeg.h"

#include <atomic>
#include <functional>
#include <memory>

namespace kit::ffmpeg {
class AacEncoder;
class Demuxer;
class MovieFile;
class SoundDecoder;
} // namespace kit::ffmpeg

namespace kit::exporting {

// The movie's sound: the source's AAC packets copied as they are, or any other sound decoded and encoded
// to AAC. Either way the sound keeps its place against the picture: its late start, its gaps (silence in
// the encoded sound), and nothing outside the composition's range.
class SoundTrackWriter {
public:
    // Opens the source and adds the sound track to the movie (before the movie's header is written).
    static Result<std::unique_ptr<SoundTrackWriter>> create(const ExportPlan::Source& source, ffmpeg::MovieFile& file);
    ~SoundTrackWriter();

    // Writes the whole track. Before each packet, `pace` is given its time in seconds and may hold the
    // writer back (to keep the sound near the picture in the file); `stopped` ends it early.
    Result<void> write(const std::function<void(double)>& pace, const std::atomic<bool>& stopped);
    // From any thread: ends a blocking read.
    void cancel();

private:
    SoundTrackWriter(ExportPlan::Source source, ffmpeg::MovieFile& file);
    Result<void> copy(const std::function<void(double)>& pace, const std::atomic<bool>& stopped);
    Result<void> transcode(const std::function<void(double)>& pace, const std::atomic<bool>& stopped);
    Result<void> writePacket(AVPacket* packet, AVRational timeBase, const std::function<void(double)>& pace,
                             const std::atomic<bool>& stopped);

    ExportPlan::Source source_;
    ffmpeg::MovieFile& file_;
    std::unique_ptr<ffmpeg::Demuxer> demuxer_;
    std::unique_ptr<ffmpeg::SoundDecoder> decoder_;
    std::unique_ptr<ffmpeg::AacEncoder> encoder_;
    int stream_ = -1;
};

} // namespace kit::exporting
