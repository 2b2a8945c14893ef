#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/MediaTime.h"
#include "kit/media/ffmpeg/FFmpeg.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct AVStream;

namespace kit::ffmpeg {

class CodecContext;
class Demuxer;

// Interleaved samples of one sample format, channel count and rate.
struct SoundFormat {
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_S16; // a packed format
    int channelCount = 2;
    int sampleRate = 48000;
};

// A sound track's samples on the movie's time line, in one format whatever the track's own. From a time
// on it hands on one unbroken run in which sample k plays at that time + k / rate: silence stands where
// the track has no sound (before it starts, in gaps between its packets), and where its packets overlap
// (recordings joined end to end) what came first is kept. The player and the export both hear the track
// this way, so the sound sits against the picture as it does in the source.
//
// Not thread-safe, except `cancel()`, which ends a blocking read from any thread.
class SoundDecoder {
public:
    static Result<std::unique_ptr<SoundDecoder>> open(const std::string& path, int streamIndex, SoundFormat format);
    // Reads the stream from a demuxer already opened on its file (with its clock anchored, when it reads
    // that stream alone).
    static Result<std::unique_ptr<SoundDecoder>> open(std::unique_ptr<Demuxer> demuxer, int streamIndex,
                                                      SoundFormat format);
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // Given interleaved samples and their frame count; false ends the run.
    using SampleSink = std::function<Result<bool>(const uint8_t* samples, int frameCount)>;

    // Hands on the samples from `from` until `until` (not included; an indefinite time: to the track's
    // end), in order, until the sink says no more. Once per decoder.
    Result<void> decode(const MediaTime& from, const MediaTime& until, const SampleSink& sink);
    void cancel();

    const SoundFormat& format() const { return format_; }

private:
    class Run;

    SoundDecoder(std::unique_ptr<Demuxer> demuxer, std::unique_ptr<CodecContext> decoder, int streamIndex,
                 SoundFormat format);
    Result<void> openResampler();

    std::unique_ptr<Demuxer> demuxer_;
    std::unique_ptr<CodecContext> decoder_;
    int streamIndex_;
    SoundFormat format_;
    ResampleContextPtr resampler_;
};

} // namespace kit::ffmpeg
