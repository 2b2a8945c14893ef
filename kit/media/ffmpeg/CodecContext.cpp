#include "kit/media/ffmpeg/CodecContext.h"

#include "kit/media/ffmpeg/PictureLimit.h"
#include "kit/media/ffmpeg/PicturePool.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <thread>

namespace kit::ffmpeg {

int decoderThreadCount(int requested, int width, int height)
{
    // More threads add frames of delay and memory for little gain at the sizes phones record.
    int hardware = static_cast<int>(std::thread::hardware_concurrency());
    int threads = requested > 0 ? requested : std::clamp(hardware, 1, 4);
    // Each thread holds a picture of its own: pictures larger than 4K's get fewer, so that a decoder
    // holds no more than four of 4K's.
    int64_t area = int64_t(width) * height;
    if (area > ultraHDPictureArea)
        threads = std::clamp(static_cast<int>(4 * ultraHDPictureArea / area), 1, threads);
    return threads;
}

Result<std::unique_ptr<CodecContext>> CodecContext::openDecoder(const AVCodecParameters& parameters,
                                                                DecoderOptions options)
{
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (!codec)
        return mediaError(MediaErrorCode::decoderNotFound,
                          std::string("No decoder for ") + avcodec_get_name(parameters.codec_id));
    AVCodecContext* raw = avcodec_alloc_context3(codec);
    if (!raw)
        return mediaError(MediaErrorCode::outOfMemory, "Could not allocate a decoder");
    std::unique_ptr<CodecContext> context(new CodecContext(raw));
    int status = avcodec_parameters_to_context(raw, &parameters);
    if (status < 0)
        return errorFromAVError(status, MediaStep::decoding, "Could not configure the decoder");
    // A stream may announce a small size and switch to a huge one later: the decoder refuses that picture.
    raw->max_pixels = decoderPixelLimit;
    raw->thread_count = decoderThreadCount(options.threads, parameters.width, parameters.height);
    raw->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (options.pictures) {
        context->pictures_ = std::move(options.pictures);
        raw->opaque = context->pictures_.get();
        raw->get_buffer2 = PicturePool::getBuffer;
    }
    status = avcodec_open2(raw, codec, nullptr);
    if (status < 0)
        return errorFromAVError(status, MediaStep::decoding, "Could not open the decoder");
    return context;
}

CodecContext::~CodecContext()
{
    avcodec_free_context(&context_);
}

Result<StreamStatus> CodecContext::sendPacket(const AVPacket* packet)
{
    int status = avcodec_send_packet(context_, packet);
    if (status == AVERROR(EAGAIN))
        return StreamStatus::full;
    if (status == AVERROR_EOF)
        return StreamStatus::finished;
    if (status < 0)
        return errorFromAVError(status, MediaStep::decoding, "Could not decode");
    return StreamStatus::ready;
}

Result<StreamStatus> CodecContext::receiveFrame(AVFrame* frame)
{
    int status = avcodec_receive_frame(context_, frame);
    if (status == AVERROR(EAGAIN))
        return StreamStatus::needsInput;
    if (status == AVERROR_EOF)
        return StreamStatus::finished;
    if (status < 0)
        return errorFromAVError(status, MediaStep::decoding, "Could not decode");
    return StreamStatus::ready;
}

void CodecContext::flush()
{
    avcodec_flush_buffers(context_);
}

void CodecContext::setSkipsNonReferenceFrames(bool skips)
{
    context_->skip_frame = skips ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

} // namespace kit::ffmpeg
