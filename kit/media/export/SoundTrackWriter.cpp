/*
 * Builds the movie's sound track from one source stream, by one of two paths that create chooses.
 * AAC sources are copied packet by packet, with their timestamps shifted to the track's place in
 * the movie. Any other sound is decoded to interleaved float, at an AAC sample rate and with one
 * or two channels, and encoded by AacEncoder. create must run before the movie's header is
 * written; write then runs the chosen path, and every packet passes through writePacket, which
 * reports the packet's time to `pace` and writes nothing once `stopped` is set.
 */
#include "kit/media/export/SoundTrackWriter.h"

#include "kit/media/ffmpeg/AacEncoder.h"
#include "kit/media/ffmpeg/Demuxer.h"
#include "kit/media/ffmpeg/MovieFile.h"
#include "kit/media/ffmpeg/SoundDecoder.h"
#include "kit/media/ffmpeg/TimeConversion.h"

#include <algorithm>
#include <iterator>

namespace kit::exporting {

using namespace ffmpeg;

namespace {

int aacSampleRate(int rate)
{
    const int supported[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};
    // Rates outside the AAC list fall back to 48000, e.g. a 37800 Hz source is decoded at 48000.
    return std::find(std::begin(supported), std::end(supported), rate) != std::end(supported) ? rate : 48000;
}

} // namespace

Result<std::unique_ptr<SoundTrackWriter>> SoundTrackWriter::create(const ExportPlan::Source& source, MovieFile& file)
{
    std::unique_ptr<SoundTrackWriter> writer(new SoundTrackWriter(source, file));
    auto demuxer = Demuxer::openStream(source.path, source.streamIndex);
    if (!demuxer)
        return demuxer.error();
    demuxer.value()->anchorClock(source.streamIndex, source.mediaStart);
    AVStream* stream = demuxer.value()->stream(source.streamIndex);
    // The copy path keeps the demuxer and leaves decoder and encoder null; write and cancel use
    // that to tell the two paths apart.
    if (stream->codecpar->codec_id == AV_CODEC_ID_AAC) {
        auto added = file.addStream(stream->codecpar, stream->time_base);
        if (!added)
            return added.error();
        writer->stream_ = added.value();
        writer->demuxer_ = std::move(demuxer).value();
        return writer;
    }
    // E.g. a 6-channel source is decoded to 2 channels, and a stream reporting 0 channels to 1.
    int channels = std::clamp(stream->codecpar->ch_layout.nb_channels, 1, 2);
    int rate = aacSampleRate(stream->codecpar->sample_rate);
    auto decoder = SoundDecoder::open(std::move(demuxer).value(), source.streamIndex, {AV_SAMPLE_FMT_FLT, channels, rate});
    if (!decoder)
        return decoder.error();
    writer->decoder_ = std::move(decoder).value();
    // The samples run from the range's start, which falls at `start` in the movie.
    AacEncoderSettings settings{rate, channels, 64000 * channels, file.needsGlobalHeader(),
                                timestamp(source.start, AVRational{1, rate})};
    // The settings give 64000 bit/s per channel, e.g. 128000 for stereo, and the first sample's
    // pts is source.start counted in ticks of 1/rate.
    auto encoder = AacEncoder::create(settings);
    if (!encoder)
        return encoder.error();
    writer->encoder_ = std::move(encoder).value();
    auto added = file.addStream(writer->encoder_->context());
    if (!added)
        return added.error();
    writer->stream_ = added.value();
    return writer;
}

SoundTrackWriter::SoundTrackWriter(ExportPlan::Source source, MovieFile& file) : source_(std::move(source)), file_(file)
{
}

SoundTrackWriter::~SoundTrackWriter() = default;

void SoundTrackWriter::cancel()
{
    // On the transcoding path the demuxer was moved into the decoder, so the cancel goes through
    // the decoder.
    if (decoder_)
        decoder_->cancel();
    else
        demuxer_->cancel();
}

Result<void> SoundTrackWriter::write(const std::function<void(double)>& pace, const std::atomic<bool>& stopped)
{
    // encoder_ is set only on the transcoding path.
    return encoder_ ? transcode(pace, stopped) : copy(pace, stopped);
}

Result<void> SoundTrackWriter::writePacket(AVPacket* packet, AVRational timeBase,
                                           const std::function<void(double)>& pace, const std::atomic<bool>& stopped)
{
    // Packets without a dts report time 0.
    pace(packet->dts == AV_NOPTS_VALUE ? 0 : packet->dts * av_q2d(timeBase));
    // stopped is checked after pace returns, so a stop that arrives while pace holds the writer
    // back writes nothing more.
    if (stopped)
        return {};
    return file_.writePacket(packet, stream_, timeBase);
}

Result<void> SoundTrackWriter::copy(const std::function<void(double)>& pace, const std::atomic<bool>& stopped)
{
    StreamClock clock = demuxer_->clock(source_.streamIndex);
    AVRational timeBase = clock.timeBase(); // the copy's too
    int64_t begin = clock.timestamp(source_.range.start);
    int64_t end = clock.timestamp(source_.range.end());
    // shift moves range.start to source_.start in the movie. E.g. at 1/44100, a range starting at
    // 10 s (441000) placed at 2 s (88200) gives a shift of -352800.
    int64_t shift = timestamp(source_.start, timeBase) - begin;
    // From the track's start, the packets before it (the encoder's priming) are kept as they are.
    bool trimsStart = source_.range.start > source_.mediaStart;
    // Where recordings are joined, the sound of the next may start before the last one's ended: the movie
    // keeps what came first.
    int64_t lastDts = AV_NOPTS_VALUE;
    Packet packet;
    while (!stopped) {
        auto more = demuxer_->readPacket(packet);
        if (!more)
            return more.error();
        if (!more.value())
            break;
        int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        bool overlaps = lastDts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE && packet->dts <= lastDts;
        // Dropped: packets whose dts does not move past the last kept one, packets starting at or
        // after the range's end, and, when trimming the start, packets that end at or before its
        // beginning. E.g. with begin 441000, a packet at pts 440000 lasting 1024 ends at 441024
        // and is kept. A packet with neither pts nor dts escapes the range tests.
        if (overlaps || (pts != AV_NOPTS_VALUE && (pts >= end || (trimsStart && pts + packet->duration <= begin)))) {
            packet.unref();
            continue;
        }
        // lastDts keeps the unshifted dts, to compare with incoming packets in the source's own
        // timeline.
        if (packet->dts != AV_NOPTS_VALUE)
            lastDts = packet->dts;
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += shift;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts += shift;
        auto written = writePacket(packet.get(), timeBase, pace, stopped);
        packet.unref();
        if (!written)
            return written;
    }
    return {};
}

Result<void> SoundTrackWriter::transcode(const std::function<void(double)>& pace, const std::atomic<bool>& stopped)
{
    AVRational encoderBase = encoder_->timeBase();
    PacketSink sink = [&](AVPacket* packet) { return writePacket(packet, encoderBase, pace, stopped); };
    // The callback's result tells the decoder whether to go on, false once stopped.
    auto encode = [&](const uint8_t* samples, int frameCount) -> Result<bool> {
        if (auto encoded = encoder_->appendInterleaved(reinterpret_cast<const float*>(samples), frameCount, sink);
            !encoded)
            return encoded.error();
        return !stopped;
    };
    if (auto decoded = decoder_->decode(source_.range.start, source_.range.end(), encode); !decoded)
        return decoded;
    // A stopped export skips the encoder's flush, so the track ends with what was already written.
    if (stopped)
        return {};
    return encoder_->finish(sink);
}

} // namespace kit::exporting
