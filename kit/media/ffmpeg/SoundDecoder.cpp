/*
 * Decodes one sound track and hands its samples to a sink as one unbroken run in a fixed
 * interleaved format. decode seeks near `from`, feeds packets to the codec context and receives
 * frames. It converts each frame through a resampler opened on the first frame from that frame's
 * own layout, rate and format, and passes the result to a Run. The Run counts the frames handed on
 * since `from`, pads gaps with silence, trims sound lying behind it, and stops at `until` or when
 * the sink returns false.
 */
#include "kit/media/ffmpeg/SoundDecoder.h"

#include "kit/media/MediaError.h"
#include "kit/media/ffmpeg/CodecContext.h"
#include "kit/media/ffmpeg/Demuxer.h"
#include "kit/media/ffmpeg/FFmpegError.h"
#include "kit/media/ffmpeg/TimeConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace kit::ffmpeg {

namespace {

// Timestamps are rounded by containers (to 1/90000 s in transport streams); a frame this close to where
// the run has got to follows on without silence or a cut.
constexpr double timestampSlack = 0.002;
// Silence is handed on in runs of at most this many frames.
constexpr int silenceRunFrames = 4096;

// FFmpeg's best-effort timestamp is preferred; raw pts is the fallback and can itself be
// AV_NOPTS_VALUE, which decode treats as no timestamp.
int64_t frameTimestamp(const AVFrame& frame)
{
    return frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
}

} // namespace

// One pass from a time: where the run has got to, in frames of the asked format counted from `from`.
class SoundDecoder::Run {
public:
    // limit_ is the frame count from `from` to `until`, clamped at zero when `until` lies before
    // `from`; a non-numeric `until` means no limit. For example, from 10 s until 12.5 s at 48000
    // Hz gives 120000 frames.
    Run(SoundDecoder& decoder, const MediaTime& from, const MediaTime& until, const SampleSink& sink)
        : decoder_(decoder), sink_(sink), fromSeconds_(from.seconds()),
          rate_(decoder.format_.sampleRate), channels_(decoder.format_.channelCount),
          bytesPerFrame_(av_get_bytes_per_sample(decoder.format_.sampleFormat) * channels_),
          limit_(until.isNumeric() ? std::max<int64_t>(framesAt(until.seconds()), 0)
                                   : std::numeric_limits<int64_t>::max())
    {
    }

    // Once true, hand drops everything it is given.
    bool ended() const { return stopped_ || written_ >= limit_; }

    // Places decoded samples whose first one plays at `seconds` (none: right after the last ones).
    Result<void> place(const uint8_t* samples, int frames, std::optional<double> seconds)
    {
        // With a slack of 0.002 × 48000 = 96 frames and 100 frames written: a frame at 200 gets
        // 100 frames of silence first, a frame at 150 simply follows on, and a frame at 0 loses
        // its first 100 frames.
        if (seconds) {
            int64_t at = framesAt(*seconds);
            int64_t slack = static_cast<int64_t>(timestampSlack * rate_);
            if (at > written_ + slack) {
                if (auto filled = silence(at - written_); !filled)
                    return filled;
            } else if (at < written_ - slack) {
                // Sound before `from`, or overlapping what was already handed on.
                int64_t dropped = std::min<int64_t>(written_ - at, frames);
                samples += dropped * bytesPerFrame_;
                frames -= static_cast<int>(dropped);
            }
        }
        return hand(samples, frames);
    }

private:
    // Rounds to the nearest frame, so times are counted relative to `from`, not to the track.
    int64_t framesAt(double seconds) const { return std::llround((seconds - fromSeconds_) * rate_); }

    Result<void> silence(int64_t frames)
    {
        // The silent block is built once per run and reused. A packed format keeps all channels in
        // the first plane, so one plane pointer is enough.
        if (quiet_.empty()) {
            quiet_.resize(static_cast<size_t>(silenceRunFrames * bytesPerFrame_));
            uint8_t* planes[] = {quiet_.data()};
            av_samples_set_silence(planes, 0, silenceRunFrames, channels_, decoder_.format_.sampleFormat);
        }
        // A gap of 10000 frames goes out as 4096, 4096 and 1808, and stops early if the sink stops
        // or the limit is reached.
        while (frames > 0 && !ended()) {
            int run = static_cast<int>(std::min<int64_t>(frames, silenceRunFrames));
            if (auto handed = hand(quiet_.data(), run); !handed)
                return handed;
            frames -= run;
        }
        return {};
    }

    Result<void> hand(const uint8_t* samples, int frames)
    {
        // Clamps to what is left before `until`. written_ advances by the frames given, even when
        // the sink answers false.
        frames = static_cast<int>(std::min<int64_t>(frames, limit_ - written_));
        if (frames <= 0 || stopped_)
            return {};
        auto more = sink_(samples, frames);
        if (!more)
            return more.error();
        stopped_ = !more.value();
        written_ += frames;
        return {};
    }

    SoundDecoder& decoder_;
    const SampleSink& sink_;
    double fromSeconds_;
    int rate_;
    int channels_;
    int bytesPerFrame_;
    int64_t limit_;
    int64_t written_ = 0;
    bool stopped_ = false;
    std::vector<uint8_t> quiet_;
};

// Opens its own demuxer on the file and passes it on to the other open.
Result<std::unique_ptr<SoundDecoder>> SoundDecoder::open(const std::string& path, int streamIndex, SoundFormat format)
{
    // The whole movie is probed: the sound's place is counted from the movie's start.
    auto demuxer = Demuxer::open(path);
    if (!demuxer)
        return demuxer.error();
    return open(std::move(demuxer).value(), streamIndex, format);
}

Result<std::unique_ptr<SoundDecoder>> SoundDecoder::open(std::unique_ptr<Demuxer> demuxer, int streamIndex,
                                                         SoundFormat format)
{
    // Run and decode treat samples as interleaved frames of bytes-per-sample × channels, which
    // rules out planar formats.
    KIT_ASSERT(!av_sample_fmt_is_planar(format.sampleFormat) && format.channelCount > 0 && format.sampleRate > 0,
               "a sound decoder hands on interleaved samples of a known rate");
    if (streamIndex < 0 || streamIndex >= demuxer->streamCount())
        return mediaError(MediaErrorCode::invalidArgument, "The movie has no such sound track");
    AVStream* stream = demuxer->stream(streamIndex);
    auto decoder = CodecContext::openDecoder(*stream->codecpar, {1});
    if (!decoder)
        return decoder.error();
    return std::unique_ptr<SoundDecoder>(
        new SoundDecoder(std::move(demuxer), std::move(decoder).value(), streamIndex, format));
}

SoundDecoder::SoundDecoder(std::unique_ptr<Demuxer> demuxer, std::unique_ptr<CodecContext> decoder, int streamIndex,
                           SoundFormat format)
    : demuxer_(std::move(demuxer)), decoder_(std::move(decoder)), streamIndex_(streamIndex), format_(format)
{
    demuxer_->selectStreams({streamIndex_});
}

SoundDecoder::~SoundDecoder() = default;

void SoundDecoder::cancel()
{
    demuxer_->cancel();
}

Result<void> SoundDecoder::openResampler()
{
    const AVCodecContext& input = *decoder_->get();
    // A layout of unspecified order carries only a channel count, so the default layout for that
    // count is given to swresample.
    AVChannelLayout inputLayout{};
    if (input.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inputLayout, input.ch_layout.nb_channels);
    else
        av_channel_layout_copy(&inputLayout, &input.ch_layout);
    AVChannelLayout outputLayout{};
    av_channel_layout_default(&outputLayout, format_.channelCount);
    SwrContext* context = nullptr;
    int status = swr_alloc_set_opts2(&context, &outputLayout, format_.sampleFormat, format_.sampleRate, &inputLayout,
                                     input.sample_fmt, input.sample_rate, 0, nullptr);
    // Both layouts are released on success and failure alike, before the status is looked at.
    av_channel_layout_uninit(&inputLayout);
    av_channel_layout_uninit(&outputLayout);
    // resampler_ takes the context even when setting options failed, so the reset below frees it
    // on either error.
    resampler_.reset(context);
    if (status >= 0)
        status = swr_init(context);
    if (status < 0) {
        resampler_.reset();
        return errorFromAVError(status, MediaStep::decoding, "Cannot convert the sound");
    }
    return {};
}

Result<void> SoundDecoder::decode(const MediaTime& from, const MediaTime& until, const SampleSink& sink)
{
    StreamClock clock = demuxer_->clock(streamIndex_);
    AVStream* stream = demuxer_->stream(streamIndex_);
    // Without a stream start time, the clock's origin is used, which maps to the movie's zero.
    MediaTime trackStart = clock.mediaTime(stream->start_time != AV_NOPTS_VALUE ? stream->start_time : clock.origin());
    // Reading from the start needs no seek; a seek in a transport stream may land a little late.
    if (from > trackStart)
        (void)demuxer_->seekToKeyFrame(streamIndex_, clock.timestamp(from));

    Run run(*this, from, until, sink);
    const int bytesPerFrame = av_get_bytes_per_sample(format_.sampleFormat) * format_.channelCount;
    std::vector<uint8_t> converted;
    Packet packet;
    Frame samples;
    bool draining = false;
    // Each pass sends one packet, or the end-of-stream flush, then takes every frame the codec has
    // ready. After the flush, one last pass empties the codec and the loop ends.
    while (!run.ended()) {
        if (!draining) {
            auto more = demuxer_->readPacket(packet);
            if (!more)
                return more.error();
            // readPacket's false marks the end of the stream; the null packet sent then makes the
            // codec give up the frames it holds.
            draining = !more.value();
            auto sent = decoder_->sendPacket(draining ? nullptr : packet.get());
            packet.unref();
            // A damaged packet is left out: the gap it leaves is filled like any other.
            if (!sent && mediaErrorCode(sent.error()) != MediaErrorCode::damagedFile)
                return sent.error();
        }
        for (;;) {
            auto received = decoder_->receiveFrame(samples.get());
            if (!received)
                return received.error();
            // Any status other than ready ends this round of receiving and goes back for another
            // packet.
            if (received.value() != StreamStatus::ready)
                break;
            if (!resampler_) {
                if (auto opened = openResampler(); !opened)
                    return opened;
            }
            // The resampler holds back a few samples: the first that comes out now started that much
            // earlier than this frame.
            std::optional<double> seconds;
            // For example, a frame at 2.000 s while the resampler holds 480 frames at 48000 Hz
            // places its first output at 1.990 s. A frame without a timestamp is placed right
            // after the last one.
            if (int64_t timestamp = frameTimestamp(*samples.get()); timestamp != AV_NOPTS_VALUE)
                seconds = clock.mediaTime(timestamp).seconds() -
                          static_cast<double>(swr_get_delay(resampler_.get(), format_.sampleRate)) / format_.sampleRate;
            // An upper bound for this input plus what the resampler holds; a negative value is
            // clamped to an empty buffer.
            int capacity = swr_get_out_samples(resampler_.get(), samples->nb_samples);
            converted.resize(static_cast<size_t>(std::max(capacity, 0) * bytesPerFrame));
            uint8_t* out = converted.data();
            int made = swr_convert(resampler_.get(), &out, capacity,
                                   const_cast<const uint8_t**>(samples->extended_data), samples->nb_samples);
            // The frame is released once it is converted, so the next receiveFrame can fill it
            // again.
            samples.unref();
            if (made < 0)
                return errorFromAVError(made, MediaStep::decoding, "Cannot convert the sound");
            if (auto placed = run.place(converted.data(), made, seconds); !placed)
                return placed;
            // Stops as soon as the run ends, leaving any frames still in the codec unread.
            if (run.ended())
                return {};
        }
        // After the flush has been received there is nothing more to read.
        if (draining)
            break;
    }
    return {};
}

} // namespace kit::ffmpeg
