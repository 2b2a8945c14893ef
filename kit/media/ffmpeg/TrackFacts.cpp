/*
 * Gathers the facts of each video and audio stream of an opened movie: codec, track ID, time
 * range, and for video the displayed size, orientation and frame rate. readTrackFacts first lists
 * the streams in index order and decides which ones lack a usable duration or frame rate. It then
 * reads packets once, only for those streams, through scanStreams, and hands each stream with its
 * chosen duration to factsOf. When any stream is scanned, the demuxer is left with just those
 * streams selected and its reading position past the last packet read. preferredTransform turns a
 * stored display matrix into a transform that keeps the turned picture at the origin.
 */
#include "kit/media/ffmpeg/TrackFacts.h"

#include "kit/media/ffmpeg/Demuxer.h"
#include "kit/media/ffmpeg/TimeConversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <map>

namespace kit::ffmpeg {

namespace {

Size naturalSizeOf(const AVStream& stream)
{
    const AVCodecParameters& codec = *stream.codecpar;
    // The stored width is stretched by the sample aspect ratio, so 1440 stored pixels with a 4:3
    // ratio give 1920; an unset or non-positive ratio keeps the stored width.
    double width = codec.width;
    AVRational aspect = codec.sample_aspect_ratio;
    if (aspect.num > 0 && aspect.den > 0)
        width = width * aspect.num / aspect.den;
    return {width, static_cast<double>(codec.height)};
}

AffineTransform transformOf(const AVStream& stream, Size naturalSize)
{
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // The matrix takes nine 32-bit values; missing or shorter side data gives the default
    // transform.
    if (!data || size < 9 * sizeof(int32_t))
        return {};
    return preferredTransform(reinterpret_cast<const int32_t*>(data), naturalSize);
}

float frameRateOf(const AVStream& stream)
{
    // The average rate is preferred and the real base rate stands in when it is unknown; 0 means
    // no rate, which makes readTrackFacts count packets instead.
    AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return 0;
    return static_cast<float>(av_q2d(rate));
}

// Per scanned stream: the latest pts plus duration seen, in the stream's time base, and how many
// timestamped packets were read.
struct ScannedStream {
    int64_t end = 0;
    int64_t packets = 0;
};

// Ends (and packet counts) of the streams whose container gives no duration, found by reading every packet.
std::map<int, ScannedStream> scanStreams(Demuxer& demuxer, const std::vector<int>& streams)
{
    std::map<int, ScannedStream> scanned;
    if (streams.empty())
        return scanned;
    // Only the listed streams are selected; the loop stops alike on the end of the file and on a
    // read error.
    demuxer.selectStreams(streams);
    Packet packet;
    for (;;) {
        auto more = demuxer.readPacket(packet);
        if (!more || !more.value())
            break;
        // A packet without pts falls back to its dts; one with neither is neither counted nor used
        // for the end.
        int64_t start = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (start == AV_NOPTS_VALUE)
            continue;
        ScannedStream& stream = scanned[packet->stream_index];
        // Negative durations count as zero; a packet at 900 lasting 100 moves the end to 1000
        // unless it is already later.
        stream.end = std::max(stream.end, start + std::max<int64_t>(packet->duration, 0));
        ++stream.packets;
    }
    return scanned;
}

int64_t startOf(const AVStream& stream)
{
    // An unknown start counts as 0.
    return stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
}

// The container's own duration, as far as it reaches past the stream's start; 0 when it has none.
int64_t containerDuration(const AVFormatContext& format, const AVStream& stream)
{
    if (format.duration == AV_NOPTS_VALUE || format.duration <= 0)
        return 0;
    int64_t formatStart = format.start_time != AV_NOPTS_VALUE ? format.start_time : 0;
    // Worked case: container start 0 and duration 10 s (10,000,000 in AV_TIME_BASE units), stream
    // time base 1/1000 starting at 500, gives end 10000 and a duration of 9500.
    int64_t end = av_rescale_q(formatStart + format.duration, AV_TIME_BASE_Q, stream.time_base);
    return std::max<int64_t>(end - startOf(stream), 0);
}

AssetTrack::Facts factsOf(const AVStream& stream, const StreamClock& clock, int index, MediaType type,
                          int64_t duration)
{
    AssetTrack::Facts facts;
    facts.mediaType = type;
    // A positive container ID is kept; otherwise the ID is the 1-based stream index.
    facts.trackID = stream.id > 0 ? stream.id : index + 1;
    facts.streamIndex = index;
    facts.codecName = avcodec_get_name(stream.codecpar->codec_id);
    AVRational timeBase = stream.time_base;
    // A time scale is reported only for time bases of the form 1/N, so 1/90000 gives 90000 and
    // 1001/30000 gives 0.
    facts.naturalTimeScale = timeBase.num == 1 ? timeBase.den : 0;
    MediaTime start = clock.mediaTime(stream.start_time != AV_NOPTS_VALUE ? stream.start_time : clock.origin());
    // A zero duration still yields a range, of zero length, on the time base's denominator as
    // scale.
    MediaTime length = duration > 0 ? mediaTime(duration, timeBase) : MediaTime::make(0, timeBase.den);
    facts.timeRange = TimeRange::make(start, length);
    if (type == MediaType::video) {
        facts.naturalSize = naturalSizeOf(stream);
        facts.preferredTransform = transformOf(stream, facts.naturalSize);
        facts.nominalFrameRate = frameRateOf(stream);
    }
    return facts;
}

} // namespace

AffineTransform preferredTransform(const int32_t matrix[9], Size naturalSize)
{
    const double fixed = 65536;
    // Only the 2x2 part (entries 0, 1, 3 and 4) is kept, converted from 16.16 fixed point; the
    // stored translation entries are ignored and recomputed below.
    AffineTransform turn{matrix[0] / fixed, matrix[1] / fixed, matrix[3] / fixed, matrix[4] / fixed, 0, 0};
    Rect shown = turn.apply(Rect{0, 0, naturalSize.width, naturalSize.height});
    // Written without a translation (as FFmpeg's own muxer may), the turned picture would lie left of or
    // above the origin; phones write the translation that brings it back, and so does this.
    turn.tx = shown.minX() == 0 ? 0 : -shown.minX();
    // The comparison with 0 keeps an already placed picture at +0 instead of -0.0; if apply maps a
    // 1920x1080 picture to x from -1080 to 0, tx becomes 1080.
    turn.ty = shown.minY() == 0 ? 0 : -shown.minY();
    return turn;
}

std::vector<AssetTrack::Facts> readTrackFacts(Demuxer& demuxer, bool precise)
{
    struct Entry {
        int index;
        MediaType type;
    };
    std::vector<Entry> entries;
    for (MediaType type : {MediaType::video, MediaType::audio})
        for (int index : demuxer.streams(type))
            entries.push_back({index, type});
    // Video and audio indices are collected separately, so sorting restores file order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });

    // Many containers other than QuickTime give no duration per stream (Matroska, FLV), some none at all
    // (raw streams): then the container's duration stands in, or, precise or without one, the packets'.
    const AVFormatContext& format = *demuxer.format();
    auto known = [](const AVStream& stream) { return stream.duration != AV_NOPTS_VALUE && stream.duration > 0; };
    std::vector<int> unknown;
    for (const Entry& entry : entries) {
        const AVStream& stream = *demuxer.stream(entry.index);
        bool noRate = entry.type == MediaType::video && frameRateOf(stream) == 0;
        // A stream is scanned when its duration is unknown and either precision is asked for or
        // the container has none to lend; a video stream without a frame rate is scanned anyway so
        // its packets can be counted.
        if ((!known(stream) && (precise || containerDuration(format, stream) == 0)) || noRate)
            unknown.push_back(entry.index);
    }
    std::map<int, ScannedStream> scanned = scanStreams(demuxer, unknown);

    std::vector<AssetTrack::Facts> facts;
    for (const Entry& entry : entries) {
        const AVStream& stream = *demuxer.stream(entry.index);
        // Precedence: the stream's own duration, then the container's; a scanned end replaces the
        // container's only when the stream had none.
        int64_t duration = known(stream) ? stream.duration : containerDuration(format, stream);
        auto found = scanned.find(entry.index);
        if (found != scanned.end() && !known(stream))
            duration = found->second.end - startOf(stream);
        AssetTrack::Facts track =
            factsOf(stream, demuxer.clock(entry.index), entry.index, entry.type, std::max<int64_t>(duration, 0));
        // The container names no frame rate: the frames' own, counted over the track's length.
        if (entry.type == MediaType::video && track.nominalFrameRate == 0 && found != scanned.end()
            && track.timeRange.duration.seconds() > 0)
            track.nominalFrameRate = static_cast<float>(found->second.packets / track.timeRange.duration.seconds());
        facts.push_back(std::move(track));
    }
    return facts;
}

} // namespace kit::ffmpeg
