#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/ffmpeg/FFmpeg.h"

#include <functional>
#include <memory>
#include <string>

namespace kit::ffmpeg {

struct H264EncoderSettings {
    int width = 0;
    int height = 0;
    AVRational timeBase{1, 600}; // of the frames' pts
    AVRational frameRate{30, 1}; // nominal, for the stream header and rate control
    std::string preset = "veryfast";
    double crf = 18;
    int threads = 0; // 0: x264 decides from the processors this process may use
    bool globalHeader = true;
    // 0: where x264 sees fit; otherwise a key frame every this many frames exactly, and nowhere else.
    int keyFrameInterval = 0;
    int maxBFrames = -1; // -1: the preset's
    // The tags written into the stream and onto every frame; the samples themselves are not converted.
    AVColorPrimaries colorPrimaries = AVCOL_PRI_BT709;
    AVColorTransferCharacteristic colorTransfer = AVCOL_TRC_BT709;
    AVColorSpace colorMatrix = AVCOL_SPC_BT709;
};

using PacketSink = std::function<Result<void>(AVPacket*)>;

// libx264 producing 4:2:0, limited-range H.264 from yuv420p frames, BT.709-tagged unless told otherwise.
// The one H.264 encoder: movies written by the export, by MovieWriter and by the test fixtures.
class H264Encoder {
public:
    static Result<std::unique_ptr<H264Encoder>> create(const H264EncoderSettings& settings);

    const AVCodecContext* context() const { return context_.get(); }
    AVRational timeBase() const { return context_->time_base; }

    // A writable frame of the encoder's size, from a small pool that is reused once x264 has copied it.
    Result<AVFrame*> frameToFill();
    // Encodes `frame` (or flushes with nullptr) and hands every finished packet to `sink`.
    Result<void> encode(const AVFrame* frame, const PacketSink& sink);

private:
    explicit H264Encoder(CodecContextPtr context) : context_(std::move(context)) {}
    Result<void> drain(const PacketSink& sink);

    CodecContextPtr context_;
    Frame frames_[3];
    int nextFrame_ = 0;
    Packet packet_;
};

} // namespace kit::ffmpeg
