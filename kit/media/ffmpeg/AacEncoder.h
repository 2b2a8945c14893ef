#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/ffmpeg/FFmpeg.h"
#include "kit/media/ffmpeg/H264Encoder.h"

#include <memory>

namespace kit::ffmpeg {

struct AacEncoderSettings {
    int sampleRate = 44100;
    int channelCount = 2;
    int64_t bitRate = 128000;
    bool globalHeader = true;
    // The first sample's timestamp, in samples: where the sound starts on the movie's time line.
    int64_t firstSampleTime = 0;
};

// AAC from PCM of any sample format, rate and layout: resampled, gathered into whole AAC frames and
// encoded. Packet timestamps count samples from the first sample's time.
class AacEncoder {
public:
    static Result<std::unique_ptr<AacEncoder>> create(const AacEncoderSettings& settings);
    ~AacEncoder();
    AacEncoder(const AacEncoder&) = delete;
    AacEncoder& operator=(const AacEncoder&) = delete;

    const AVCodecContext* context() const { return context_.get(); }
    AVRational timeBase() const { return context_->time_base; }

    Result<void> append(const AVFrame* samples, const PacketSink& sink);
    Result<void> appendInterleaved(const float* samples, int frameCount, const PacketSink& sink);
    // Encodes what is left (the last frame padded with silence) and drains the encoder.
    Result<void> finish(const PacketSink& sink);

private:
    AacEncoder(CodecContextPtr context, int64_t firstSampleTime);
    Result<void> ensureResampler(const AVChannelLayout& layout, AVSampleFormat format, int rate);
    Result<void> resampleIntoFifo(const uint8_t* const* data, int frameCount);
    Result<void> encodeFromFifo(int minimumFrames, const PacketSink& sink);
    Result<void> send(const AVFrame* frame, const PacketSink& sink);

    CodecContextPtr context_;
    ResampleContextPtr resampler_;
    AVChannelLayout inputLayout_{};
    AVSampleFormat inputFormat_ = AV_SAMPLE_FMT_NONE;
    int inputRate_ = 0;
    AudioFifoPtr fifo_;
    Frame frame_;
    Packet packet_;
    uint8_t** converted_ = nullptr;
    int convertedCapacity_ = 0;
    int64_t nextPts_ = 0;
};

} // namespace kit::ffmpeg
