#include "kit/media/ffmpeg/Demuxer.h"

#include "kit/media/ffmpeg/FFmpegError.h"
#include "kit/media/ffmpeg/PictureLimit.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <limits>
#include <string>

namespace kit::ffmpeg {

namespace {

// A key frame without a decoding time is taken where it is found.
bool isAtOrBefore(const AVPacket& keyFrame, int64_t timestamp)
{
    int64_t keyTime = keyFrame.dts != AV_NOPTS_VALUE ? keyFrame.dts : keyFrame.pts;
    return keyTime == AV_NOPTS_VALUE || keyTime <= timestamp;
}

bool isUsable(const AVStream& stream, MediaType type)
{
    const AVCodecParameters& codec = *stream.codecpar;
    // A stream without a decoder can be neither shown nor exported.
    if (codec.codec_id == AV_CODEC_ID_NONE || !avcodec_find_decoder(codec.codec_id))
        return false;
    if (type == MediaType::video)
        return codec.codec_type == AVMEDIA_TYPE_VIDEO && codec.width > 0 && codec.height > 0
               && !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC);
    return codec.codec_type == AVMEDIA_TYPE_AUDIO;
}

std::string pictureLimitDescription(int width, int height)
{
    return "The movie's pictures are " + std::to_string(width) + " × " + std::to_string(height) +
           " pixels, larger than any camera records";
}

// The first video stream whose pictures are beyond the limit refuses the whole movie.
Result<void> checkPictureSizes(const AVFormatContext& format)
{
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVCodecParameters& codec = *format.streams[i]->codecpar;
        if (codec.codec_type == AVMEDIA_TYPE_VIDEO && !isWithinPictureLimit(codec.width, codec.height))
            return mediaError(MediaErrorCode::picturesTooLarge, pictureLimitDescription(codec.width, codec.height));
    }
    return {};
}

} // namespace

Result<std::unique_ptr<Demuxer>> Demuxer::open(const std::string& path)
{
    auto input = InputFormat::open(path);
    if (!input)
        return input.error();
    if (auto checked = checkPictureSizes(*input.value()->get()); !checked)
        return checked.error();
    return std::unique_ptr<Demuxer>(new Demuxer(std::move(input).value()));
}

Result<std::unique_ptr<Demuxer>> Demuxer::openStream(const std::string& path, int streamIndex)
{
    auto input = InputFormat::open(path, streamIndex);
    if (!input)
        return input.error();
    if (auto checked = checkPictureSizes(*input.value()->get()); !checked)
        return checked.error();
    std::unique_ptr<Demuxer> demuxer(new Demuxer(std::move(input).value()));
    if (streamIndex < 0 || streamIndex >= demuxer->streamCount())
        return mediaError(MediaErrorCode::invalidArgument, "The movie has no such track");
    demuxer->selectStreams({streamIndex});
    return demuxer;
}

int Demuxer::streamCount() const
{
    return static_cast<int>(format()->nb_streams);
}

AVStream* Demuxer::stream(int index) const
{
    KIT_ASSERT(index >= 0 && index < streamCount(), "stream index out of range");
    return format()->streams[index];
}

std::vector<int> Demuxer::streams(MediaType type) const
{
    std::vector<int> indexes;
    for (int i = 0; i < streamCount(); ++i)
        if (isUsable(*stream(i), type))
            indexes.push_back(i);
    return indexes;
}

StreamClock Demuxer::clock(int index) const
{
    // A start before zero is a sound encoder's priming, kept before the picture's start as elsewhere.
    int64_t start = anchoredStart_.value_or(format()->start_time);
    if (start == AV_NOPTS_VALUE || start < 0)
        start = 0;
    AVRational timeBase = stream(index)->time_base;
    return StreamClock(timeBase, av_rescale_q(start, AV_TIME_BASE_Q, timeBase));
}

void Demuxer::anchorClock(int index, const MediaTime& streamStart)
{
    const AVStream& anchor = *stream(index);
    if (anchor.start_time == AV_NOPTS_VALUE || !streamStart.isNumeric())
        return;
    anchoredStart_ = av_rescale_q(anchor.start_time, anchor.time_base, AV_TIME_BASE_Q) -
                     timestamp(streamStart, AV_TIME_BASE_Q);
}

void Demuxer::selectStreams(const std::vector<int>& indexes)
{
    for (int i = 0; i < streamCount(); ++i) {
        bool selected = std::find(indexes.begin(), indexes.end(), i) != indexes.end();
        stream(i)->discard = selected ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    if (hasLanded_ && stream(landed_->stream_index)->discard == AVDISCARD_ALL) {
        landed_.unref();
        hasLanded_ = false;
    }
}

Result<bool> Demuxer::readPacket(Packet& packet)
{
    packet.unref();
    if (hasLanded_) {
        av_packet_move_ref(packet.get(), landed_.get());
        hasLanded_ = false;
        return true;
    }
    if (clockRestarted_)
        return false;
    for (;;) {
        input_->armDeadline();
        int status = av_read_frame(format(), packet.get());
        if (status == AVERROR_EOF)
            return false;
        if (status < 0)
            return errorFromAVError(status, MediaStep::reading, "Could not read the movie");
        if (stream(packet->stream_index)->discard == AVDISCARD_ALL) {
            packet.unref();
            continue;
        }
        if (restartsClock(*packet.get())) {
            packet.unref();
            clockRestarted_ = true;
            return false;
        }
        return true;
    }
}

// Files joined end to end whose clocks each start again (recordings of unrelated takes): only the first
// has a place on the time line, and reading it ends where the next begins. A clock that runs on from
// part to part, as a camcorder's split recording's does, reads through.
bool Demuxer::restartsClock(const AVPacket& packet)
{
    if (!(format()->iformat->flags & AVFMT_TS_DISCONT) || packet.dts == AV_NOPTS_VALUE)
        return false;
    if (lastDts_.size() != static_cast<size_t>(streamCount()))
        lastDts_.assign(streamCount(), AV_NOPTS_VALUE);
    int64_t& last = lastDts_[packet.stream_index];
    const AVRational timeBase = stream(packet.stream_index)->time_base;
    const int64_t allowedStepBack = av_rescale_q(1, {1, 1}, timeBase);
    bool restarted = last != AV_NOPTS_VALUE && packet.dts < last - allowedStepBack;
    if (!restarted)
        last = last == AV_NOPTS_VALUE ? packet.dts : std::max(last, packet.dts);
    return restarted;
}

// Indexed containers land on a key frame. MPEG program and transport streams have no index: they land on
// whatever packet lies near the time, often inside a group of pictures that cannot be decoded from there.
// The key frame after the landing is taken when it is early enough, else the search steps back further,
// twice as far each time, until it reaches the stream's start: a time before the first key frame (a
// stream copied from another container, whose sound starts first) gets the first key frame.
Result<void> Demuxer::seekToKeyFrame(int streamIndex, int64_t timestamp)
{
    constexpr int64_t earliest = std::numeric_limits<int64_t>::min() + 1;
    const AVStream& seeking = *stream(streamIndex);
    const int64_t firstStep = std::max<int64_t>(av_rescale_q(1, {1, 1}, seeking.time_base), 1);
    const int64_t start = seeking.start_time != AV_NOPTS_VALUE ? seeking.start_time : clock(streamIndex).origin();
    for (int64_t back = 0;; back = back == 0 ? firstStep : back * 2) {
        int64_t from = earliest;
        bool pastStart = __builtin_sub_overflow(timestamp, back, &from) || from < start
                         || back > std::numeric_limits<int64_t>::max() / 2;
        if (pastStart)
            from = earliest;
        auto atStart = seekNear(streamIndex, from);
        if (!atStart)
            return atStart.error();
        auto found = readToKeyFrame(streamIndex);
        if (!found)
            return found.error();
        if (found.value() && isAtOrBefore(*landed_.get(), timestamp))
            return Result<void>::success();
        if (atStart.value() || from == earliest) {
            if (found.value())
                return Result<void>::success();
            return mediaError(MediaErrorCode::damagedFile, "The movie has no key frame to start decoding from");
        }
    }
}

// Whether the seek fell back to the start: the time lies before the first key frame.
Result<bool> Demuxer::seekNear(int streamIndex, int64_t timestamp)
{
    landed_.unref();
    hasLanded_ = false;
    clockRestarted_ = false;
    lastDts_.clear();
    input_->armDeadline();
    int status = av_seek_frame(format(), streamIndex, timestamp, AVSEEK_FLAG_BACKWARD);
    bool atStart = status < 0;
    if (atStart)
        status = av_seek_frame(format(), streamIndex, INT64_MIN, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (status < 0)
        return errorFromAVError(status, MediaStep::reading, "Could not seek in the movie");
    return atStart;
}

// Skips the packets up to the stream's next key frame, kept for the next read; false at the end.
Result<bool> Demuxer::readToKeyFrame(int streamIndex)
{
    Packet packet;
    for (;;) {
        auto more = readPacket(packet);
        if (!more || !more.value())
            return more;
        if (packet->stream_index == streamIndex && (packet->flags & AV_PKT_FLAG_KEY)) {
            av_packet_move_ref(landed_.get(), packet.get());
            hasLanded_ = true;
            return true;
        }
    }
}

} // namespace kit::ffmpeg
