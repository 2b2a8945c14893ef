#include "kit/media/PlayerSound.h"

#include "kit/media/ffmpeg/CodecContext.h"
#include "kit/media/ffmpeg/Demuxer.h"
#include "kit/media/ffmpeg/FFmpeg.h"
#include "kit/media/ffmpeg/Frame.h"
#include "kit/media/ffmpeg/TimeConversion.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <chrono>
#include <vector>

namespace kit {

namespace {

// How long the sound thread sleeps while the output is full.
constexpr auto fullOutputWait = std::chrono::milliseconds(5);

struct ResamplerDeleter {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
using Resampler = std::unique_ptr<SwrContext, ResamplerDeleter>;

Resampler makeResampler(AVCodecContext& decoder, int outputRate)
{
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* context = nullptr;
    if (swr_alloc_set_opts2(&context, &stereo, AV_SAMPLE_FMT_S16, outputRate, &decoder.ch_layout,
                            decoder.sample_fmt, decoder.sample_rate, 0, nullptr) < 0)
        return nullptr;
    Resampler resampler(context);
    if (swr_init(context) < 0)
        return nullptr;
    return resampler;
}

} // namespace

// One pass over the track from a time: demuxer, decoder and resampler.
struct PlayerSound::Decoding {
    std::unique_ptr<ffmpeg::Demuxer> demuxer;
    std::unique_ptr<ffmpeg::CodecContext> decoder;
    Resampler resampler;
    ffmpeg::StreamClock clock{{1, 1}, 0};
};

std::unique_ptr<PlayerSound> PlayerSound::make(std::string path, int streamIndex)
{
    auto output = makeAudioOutput();
    if (!output)
        return nullptr;
    return std::unique_ptr<PlayerSound>(new PlayerSound(std::move(path), streamIndex, std::move(output)));
}

PlayerSound::PlayerSound(std::string path, int streamIndex, std::unique_ptr<AudioOutput> output)
    : path_(std::move(path)), streamIndex_(streamIndex), output_(std::move(output))
{
    thread_ = std::thread([this] { run(); });
}

PlayerSound::~PlayerSound()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        ++generation_;
    }
    wake_.notify_all();
    thread_.join();
}

void PlayerSound::start(MediaTime from)
{
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        startAt_ = from;
        playing_ = false;
        finished_ = false;
    }
    wake_.notify_all();
}

void PlayerSound::stop()
{
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        startAt_.reset();
        playing_ = false;
    }
    wake_.notify_all();
}

std::optional<double> PlayerSound::playedSeconds() const
{
    if (finished_ && output_->playedFrames() >= writtenFrames_)
        return std::nullopt;
    if (!playing_)
        return 0.0;
    return static_cast<double>(output_->playedFrames()) / output_->sampleRate();
}

bool PlayerSound::isCurrent(uint64_t generation) const
{
    std::lock_guard lock(mutex_);
    return generation == generation_ && !stopping_;
}

void PlayerSound::run()
{
    uint64_t handled = 0;
    for (;;) {
        MediaTime from;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != handled; });
            if (stopping_)
                return;
            handled = generation_;
            output_->stop();
            if (!startAt_)
                continue;
            from = *std::exchange(startAt_, std::nullopt);
        }
        play(handled, from);
    }
}

// Queues what the output takes, waiting while it is full; false once a newer start or a stop came.
bool PlayerSound::feed(uint64_t generation, const int16_t* samples, size_t frames)
{
    while (frames > 0) {
        if (!isCurrent(generation))
            return false;
        size_t taken = output_->write(samples, frames);
        writtenFrames_ += static_cast<int64_t>(taken);
        samples += taken * AudioOutput::channels;
        frames -= taken;
        if (frames > 0)
            std::this_thread::sleep_for(fullOutputWait);
    }
    return true;
}

void PlayerSound::play(uint64_t generation, MediaTime from)
{
    Decoding decoding;
    auto demuxer = ffmpeg::Demuxer::open(path_);
    if (demuxer && streamIndex_ >= 0 && streamIndex_ < demuxer.value()->streamCount()) {
        decoding.demuxer = std::move(demuxer).value();
        AVStream* stream = decoding.demuxer->stream(streamIndex_);
        decoding.clock = decoding.demuxer->clock(streamIndex_);
        auto decoder = ffmpeg::CodecContext::openDecoder(*stream->codecpar, {});
        if (decoder) {
            decoding.decoder = std::move(decoder).value();
            decoding.resampler = makeResampler(*decoding.decoder->get(), output_->sampleRate());
        }
    }
    if (!decoding.resampler) {
        std::lock_guard lock(mutex_);
        finished_ = generation == generation_;
        return;
    }
    decoding.demuxer->selectStreams({streamIndex_});
    (void)decoding.demuxer->seekToKeyFrame(streamIndex_, decoding.clock.timestamp(from));

    writtenFrames_ = 0;
    output_->start();
    {
        std::lock_guard lock(mutex_);
        playing_ = generation == generation_;
    }
    const int rate = output_->sampleRate();
    ffmpeg::Packet packet;
    ffmpeg::Frame samples;
    std::vector<int16_t> converted;
    bool draining = false;
    while (isCurrent(generation)) {
        if (!draining) {
            auto more = decoding.demuxer->readPacket(packet);
            draining = !more || !more.value();
            auto sent = decoding.decoder->sendPacket(draining ? nullptr : packet.get());
            packet.unref();
            if (!sent)
                break;
        }
        bool ended = false;
        for (;;) {
            auto received = decoding.decoder->receiveFrame(samples.get());
            if (!received || received.value() == ffmpeg::StreamStatus::finished) {
                ended = true;
                break;
            }
            if (received.value() != ffmpeg::StreamStatus::ready)
                break;
            int capacity = swr_get_out_samples(decoding.resampler.get(), samples->nb_samples);
            converted.resize(static_cast<size_t>(std::max(capacity, 0)) * AudioOutput::channels);
            auto* out = reinterpret_cast<uint8_t*>(converted.data());
            int made = swr_convert(decoding.resampler.get(), &out, capacity,
                                   const_cast<const uint8_t**>(samples->extended_data), samples->nb_samples);
            // The samples before the asked time (from the key frame on) are decoded but not played.
            int64_t skip = 0;
            if (samples->pts != AV_NOPTS_VALUE) {
                double frameStart = decoding.clock.mediaTime(samples->pts).seconds();
                skip = std::clamp<int64_t>(static_cast<int64_t>((from.seconds() - frameStart) * rate), 0, std::max(made, 0));
            }
            samples.unref();
            if (made > skip && !feed(generation, converted.data() + skip * AudioOutput::channels,
                                     static_cast<size_t>(made - skip)))
                return;
        }
        if (ended || draining)
            break;
    }
    std::lock_guard lock(mutex_);
    if (generation == generation_)
        finished_ = true;
}

} // namespace kit
