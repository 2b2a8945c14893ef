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
    if (!data || size < 9 * sizeof(int32_t))
        return {};
    return preferredTransform(reinterpret_cast<const int32_t*>(data), naturalSize);
}

float frameRateOf(const AVStream& stream)
{
    AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return 0;
    return static_cast<float>(av_q2d(rate));
}

// Ends of the streams whose container gives no duration, found by reading every packet.
std::map<int, int64_t> scanEnds(Demuxer& demuxer, const std::vector<int>& streams)
{
    std::map<int, int64_t> ends;
    if (streams.empty())
        return ends;
    demuxer.selectStreams(streams);
    Packet packet;
    for (;;) {
        auto more = demuxer.readPacket(packet);
        if (!more || !more.value())
            break;
        int64_t start = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (start == AV_NOPTS_VALUE)
            continue;
        int64_t end = start + std::max<int64_t>(packet->duration, 0);
        auto [entry, inserted] = ends.emplace(packet->stream_index, end);
        if (!inserted)
            entry->second = std::max(entry->second, end);
    }
    return ends;
}

int64_t startOf(const AVStream& stream)
{
    return stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
}

AssetTrack::Facts factsOf(const AVStream& stream, int index, MediaType type, int64_t duration)
{
    AssetTrack::Facts facts;
    facts.mediaType = type;
    facts.trackID = stream.id > 0 ? stream.id : index + 1;
    facts.streamIndex = index;
    facts.codecName = avcodec_get_name(stream.codecpar->codec_id);
    AVRational timeBase = stream.time_base;
    facts.naturalTimeScale = timeBase.num == 1 ? timeBase.den : 0;
    MediaTime start = mediaTime(startOf(stream), timeBase);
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
    AffineTransform turn{matrix[0] / fixed, matrix[1] / fixed, matrix[3] / fixed, matrix[4] / fixed, 0, 0};
    Rect shown = turn.apply(Rect{0, 0, naturalSize.width, naturalSize.height});
    // Written without a translation (as FFmpeg's own muxer may), the turned picture would lie left of or
    // above the origin; phones write the translation that brings it back, and so does this.
    turn.tx = shown.minX() == 0 ? 0 : -shown.minX();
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
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });

    std::vector<int> unknown;
    for (const Entry& entry : entries)
        if (demuxer.stream(entry.index)->duration == AV_NOPTS_VALUE || demuxer.stream(entry.index)->duration <= 0)
            unknown.push_back(entry.index);
    std::map<int, int64_t> scanned = precise ? scanEnds(demuxer, unknown) : std::map<int, int64_t>{};

    std::vector<AssetTrack::Facts> facts;
    for (const Entry& entry : entries) {
        const AVStream& stream = *demuxer.stream(entry.index);
        int64_t duration = stream.duration;
        if (auto found = scanned.find(entry.index); found != scanned.end())
            duration = found->second - startOf(stream);
        facts.push_back(factsOf(stream, entry.index, entry.type, duration == AV_NOPTS_VALUE ? 0 : duration));
    }
    return facts;
}

} // namespace kit::ffmpeg
