/*
 * Wraps a libx264 encoder context. create fills the context from the settings and opens it, and
 * frameToFill hands out writable yuv420p frames from a ring of three. encode sends a frame, or
 * nullptr to flush, then drains every ready packet into the sink. packet_ is the one packet reused
 * for every output, so each is unreffed after the sink has seen it.
 */
#include "kit/media/ffmpeg/H264Encoder.h"

#include "kit/media/ffmpeg/FFmpegError.h"

#include <string>

namespace kit::ffmpeg {

Result<std::unique_ptr<H264Encoder>> H264Encoder::create(const H264EncoderSettings& settings)
{
    quietLogs();
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return mediaError(MediaErrorCode::encoderNotFound, "The H.264 encoder libx264 is not available");
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context)
        return errorFromAVError(AVERROR(ENOMEM), MediaStep::encoding, "Cannot create the video encoder");

    context->width = settings.width;
    context->height = settings.height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = settings.timeBase;
    context->framerate = settings.frameRate;
    context->sample_aspect_ratio = {1, 1};
    context->color_primaries = settings.colorPrimaries;
    context->color_trc = settings.colorTransfer;
    context->colorspace = settings.colorMatrix;
    // Limited range, matched by the range tagged on every frame in frameToFill.
    context->color_range = AVCOL_RANGE_MPEG;
    context->chroma_sample_location = AVCHROMA_LOC_LEFT;
    context->thread_count = settings.threads;
    if (settings.globalHeader)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (settings.maxBFrames >= 0)
        context->max_b_frames = settings.maxBFrames;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", settings.preset.c_str(), 0);
    av_dict_set(&options, "crf", std::to_string(settings.crf).c_str(), 0);
    if (settings.keyFrameInterval > 0) {
        context->gop_size = settings.keyFrameInterval;
        std::string interval = std::to_string(settings.keyFrameInterval);
        // Example: an interval of 60 gives keyint=60:min-keyint=60:scenecut=0, so key frames fall
        // on frames 0, 60 and 120, and scene cuts add none.
        av_dict_set(&options, "x264-params", ("keyint=" + interval + ":min-keyint=" + interval + ":scenecut=0").c_str(),
                    0);
    }
    int status = avcodec_open2(context.get(), codec, &options);
    // avcodec_open2 leaves the options it did not use in the dictionary, so the dictionary is
    // freed whatever the status.
    av_dict_free(&options);
    if (status < 0)
        return errorFromAVError(status, MediaStep::encoding, "Cannot open the video encoder");
    return std::unique_ptr<H264Encoder>(new H264Encoder(std::move(context)));
}

Result<AVFrame*> H264Encoder::frameToFill()
{
    Frame& frame = frames_[nextFrame_];
    // The index cycles 0, 1, 2, 0, so a frame comes back only after two others have been handed
    // out.
    nextFrame_ = (nextFrame_ + 1) % 3;
    if (frame.isEmpty()) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = context_->width;
        frame->height = context_->height;
        if (int status = av_frame_get_buffer(frame.get(), 0); status < 0)
            return errorFromAVError(status, MediaStep::encoding, "Cannot allocate a video frame");
    }
    // x264 copies what it is given, so this is a copy only if the encoder still holds the frame.
    if (int status = av_frame_make_writable(frame.get()); status < 0)
        return errorFromAVError(status, MediaStep::encoding, "Cannot allocate a video frame");
    frame->color_primaries = context_->color_primaries;
    frame->color_trc = context_->color_trc;
    frame->colorspace = context_->colorspace;
    frame->color_range = AVCOL_RANGE_MPEG;
    return frame.get();
}

Result<void> H264Encoder::encode(const AVFrame* frame, const PacketSink& sink)
{
    int status = avcodec_send_frame(context_.get(), frame);
    // AVERROR_EOF, from a send after the flush, is not treated as an error; the drain then ends at
    // once on AVERROR_EOF.
    if (status < 0 && status != AVERROR_EOF)
        return errorFromAVError(status, MediaStep::encoding, "Cannot encode the video");
    return drain(sink);
}

Result<void> H264Encoder::drain(const PacketSink& sink)
{
    for (;;) {
        int status = avcodec_receive_packet(context_.get(), packet_.get());
        // EAGAIN means the encoder wants more input; AVERROR_EOF means the flush has delivered its
        // last packet.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return {};
        if (status < 0)
            return errorFromAVError(status, MediaStep::encoding, "Cannot encode the video");
        auto written = sink(packet_.get());
        // The packet is unreffed before the sink's result is checked, so packet_ is empty for the
        // next receive even after a failed write.
        av_packet_unref(packet_.get());
        if (!written)
            return written;
    }
}

} // namespace kit::ffmpeg
