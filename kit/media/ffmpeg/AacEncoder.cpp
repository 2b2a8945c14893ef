/*
 * Encodes sound to AAC. Every input, planar frames through append or interleaved float through
 * appendInterleaved, is converted by a resampler to the encoder's planar float format and rate and
 * queued in an audio FIFO. Frames of the codec's frame_size are cut from the FIFO, stamped with
 * consecutive pts from the first sample time, and sent; the encoded packets go straight to the
 * caller's sink. finish drains the resampler, sends the last short frame and flushes the encoder,
 * so it comes after every append.
 */
#include "kit/media/ffmpeg/AacEncoder.h"

#include "kit/media/ffmpeg/FFmpegError.h"

namespace kit::ffmpeg {

Result<std::unique_ptr<AacEncoder>> AacEncoder::create(const AacEncoderSettings& settings)
{
    quietLogs();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return mediaError(MediaErrorCode::encoderNotFound, "The AAC encoder is not available");
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context)
        return errorFromAVError(AVERROR(ENOMEM), MediaStep::encoding, "Cannot create the audio encoder");
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = settings.sampleRate;
    // The default layout for the count, e.g. 2 gives stereo.
    av_channel_layout_default(&context->ch_layout, settings.channelCount);
    context->bit_rate = settings.bitRate;
    // A time base of one sample makes pts a running sample count.
    context->time_base = {1, settings.sampleRate};
    if (settings.globalHeader)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int status = avcodec_open2(context.get(), codec, nullptr); status < 0)
        return errorFromAVError(status, MediaStep::encoding, "Cannot open the audio encoder");
    return std::unique_ptr<AacEncoder>(new AacEncoder(std::move(context), settings.firstSampleTime));
}

AacEncoder::AacEncoder(CodecContextPtr context, int64_t firstSampleTime)
    : context_(std::move(context)), nextPts_(firstSampleTime)
{
    // The FIFO starts at one frame's size and grows as av_audio_fifo_write needs.
    fifo_.reset(av_audio_fifo_alloc(context_->sample_fmt, context_->ch_layout.nb_channels, context_->frame_size));
    KIT_ASSERT(fifo_, "out of memory allocating an audio buffer");
}

AacEncoder::~AacEncoder()
{
    // av_samples_alloc_array_and_samples puts every plane's samples in one block at converted_[0],
    // so that block is freed first and the pointer array after it.
    if (converted_)
        av_freep(&converted_[0]);
    av_freep(&converted_);
    av_channel_layout_uninit(&inputLayout_);
}

Result<void> AacEncoder::ensureResampler(const AVChannelLayout& layout, AVSampleFormat format, int rate)
{
    // The resampler is reused while the input's layout, format and rate match the last ones; any
    // change builds a new one in its place.
    if (resampler_ && av_channel_layout_compare(&layout, &inputLayout_) == 0 && format == inputFormat_ &&
        rate == inputRate_)
        return {};
    SwrContext* resampler = nullptr;
    int status = swr_alloc_set_opts2(&resampler, &context_->ch_layout, context_->sample_fmt, context_->sample_rate,
                                     const_cast<AVChannelLayout*>(&layout), format, rate, 0, nullptr);
    if (status >= 0)
        status = swr_init(resampler);
    if (status < 0) {
        swr_free(&resampler);
        return errorFromAVError(status, MediaStep::encoding, "Cannot convert the sound");
    }
    resampler_.reset(resampler);
    // A copy of the input layout is kept to compare with the next input.
    av_channel_layout_uninit(&inputLayout_);
    av_channel_layout_copy(&inputLayout_, &layout);
    inputFormat_ = format;
    inputRate_ = rate;
    return {};
}

Result<void> AacEncoder::append(const AVFrame* samples, const PacketSink& sink)
{
    AVChannelLayout layout = samples->ch_layout;
    // An unspecified order is replaced by the default layout for the channel count, so the
    // resampler and the comparison get a usable layout.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, layout.nb_channels);
    if (auto ready = ensureResampler(layout, static_cast<AVSampleFormat>(samples->format), samples->sample_rate);
        !ready)
        return ready;
    if (auto queued = resampleIntoFifo(samples->extended_data, samples->nb_samples); !queued)
        return queued;
    return encodeFromFifo(context_->frame_size, sink);
}

Result<void> AacEncoder::appendInterleaved(const float* samples, int frameCount, const PacketSink& sink)
{
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, context_->ch_layout.nb_channels);
    // Interleaved input is taken at the encoder's own rate and channel count, so this resampler
    // only turns interleaved samples into planar ones.
    if (auto ready = ensureResampler(layout, AV_SAMPLE_FMT_FLT, context_->sample_rate); !ready)
        return ready;
    const auto* data = reinterpret_cast<const uint8_t*>(samples);
    if (auto queued = resampleIntoFifo(&data, frameCount); !queued)
        return queued;
    return encodeFromFifo(context_->frame_size, sink);
}

Result<void> AacEncoder::resampleIntoFifo(const uint8_t* const* data, int frameCount)
{
    // swr_get_out_samples bounds the output for this input plus whatever the resampler holds back.
    // The buffer only ever grows.
    int capacity = swr_get_out_samples(resampler_.get(), frameCount);
    if (capacity > convertedCapacity_) {
        if (converted_)
            av_freep(&converted_[0]);
        av_freep(&converted_);
        int status = av_samples_alloc_array_and_samples(&converted_, nullptr, context_->ch_layout.nb_channels,
                                                        capacity, context_->sample_fmt, 0);
        if (status < 0)
            return errorFromAVError(status, MediaStep::encoding, "Cannot convert the sound");
        convertedCapacity_ = capacity;
    }
    int produced = swr_convert(resampler_.get(), converted_, convertedCapacity_, const_cast<const uint8_t**>(data),
                               frameCount);
    if (produced < 0)
        return errorFromAVError(produced, MediaStep::encoding, "Cannot convert the sound");
    // A short write means the FIFO could not grow.
    if (av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(converted_), produced) < produced)
        return errorFromAVError(AVERROR(ENOMEM), MediaStep::encoding, "Cannot convert the sound");
    return {};
}

Result<void> AacEncoder::encodeFromFifo(int minimumFrames, const PacketSink& sink)
{
    // With frame_size as the minimum, only full frames are sent; finish passes 1 to send the
    // remainder. E.g. 2500 queued at frame_size 1024 sends two frames while appending, and finish
    // then sends 452. The test for a size above 0 keeps a zero minimum from looping on an empty
    // FIFO.
    while (av_audio_fifo_size(fifo_.get()) >= minimumFrames && av_audio_fifo_size(fifo_.get()) > 0) {
        int count = std::min(av_audio_fifo_size(fifo_.get()), context_->frame_size);
        // Each frame gets a fresh buffer of exactly `count` samples.
        av_frame_unref(frame_.get());
        frame_->nb_samples = count;
        frame_->format = context_->sample_fmt;
        frame_->sample_rate = context_->sample_rate;
        av_channel_layout_copy(&frame_->ch_layout, &context_->ch_layout);
        if (int status = av_frame_get_buffer(frame_.get(), 0); status < 0)
            return errorFromAVError(status, MediaStep::encoding, "Cannot encode the sound");
        av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->data), count);
        // E.g. a first pts of 120000 with frame_size 1024 makes the next frame 121024.
        frame_->pts = nextPts_;
        nextPts_ += count;
        if (auto sent = send(frame_.get(), sink); !sent)
            return sent;
    }
    return {};
}

Result<void> AacEncoder::send(const AVFrame* frame, const PacketSink& sink)
{
    int status = avcodec_send_frame(context_.get(), frame);
    // A null frame starts the flush; AVERROR_EOF, which comes from sending after the flush has
    // begun, is not an error.
    if (status < 0 && status != AVERROR_EOF)
        return errorFromAVError(status, MediaStep::encoding, "Cannot encode the sound");
    for (;;) {
        status = avcodec_receive_packet(context_.get(), packet_.get());
        // EAGAIN means the encoder needs more input and EOF that it has been fully flushed; both
        // end this call successfully.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return {};
        if (status < 0)
            return errorFromAVError(status, MediaStep::encoding, "Cannot encode the sound");
        auto written = sink(packet_.get());
        // The packet is released after the sink, whether or not the write succeeded.
        av_packet_unref(packet_.get());
        if (!written)
            return written;
    }
}

Result<void> AacEncoder::finish(const PacketSink& sink)
{
    if (resampler_) {
        // What the resampler still holds back.
        if (auto drained = resampleIntoFifo(nullptr, 0); !drained)
            return drained;
    }
    if (auto encoded = encodeFromFifo(1, sink); !encoded)
        return encoded;
    // Sending a null frame flushes the encoder, and its last packets go to the sink.
    return send(nullptr, sink);
}

} // namespace kit::ffmpeg
