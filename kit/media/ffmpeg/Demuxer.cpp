#include "kit/media/ffmpeg/Demuxer.h"

#include "kit/media/ffmpeg/FFmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace kit::ffmpeg {

namespace {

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

} // namespace

Result<std::unique_ptr<Demuxer>> Demuxer::open(const std::string& path)
{
    auto input = InputFormat::open(path);
    if (!input)
        return input.error();
    return std::unique_ptr<Demuxer>(new Demuxer(std::move(input).value()));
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

void Demuxer::selectStreams(const std::vector<int>& indexes)
{
    for (int i = 0; i < streamCount(); ++i) {
        bool selected = std::find(indexes.begin(), indexes.end(), i) != indexes.end();
        stream(i)->discard = selected ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
}

Result<bool> Demuxer::readPacket(Packet& packet)
{
    for (;;) {
        packet.unref();
        input_->armDeadline();
        int status = av_read_frame(format(), packet.get());
        if (status == AVERROR_EOF)
            return false;
        if (status < 0)
            return errorFromAVError(status, MediaStep::reading, "Could not read the movie");
        if (stream(packet->stream_index)->discard != AVDISCARD_ALL)
            return true;
    }
}

Result<void> Demuxer::seekToKeyFrame(int streamIndex, int64_t timestamp)
{
    input_->armDeadline();
    int status = av_seek_frame(format(), streamIndex, timestamp, AVSEEK_FLAG_BACKWARD);
    if (status < 0) // before the first key frame: start from the beginning
        status = av_seek_frame(format(), streamIndex, INT64_MIN, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (status < 0)
        return errorFromAVError(status, MediaStep::reading, "Could not seek in the movie");
    return Result<void>::success();
}

} // namespace kit::ffmpeg
