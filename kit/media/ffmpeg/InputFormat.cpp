#include "kit/media/ffmpeg/InputFormat.h"

#include "kit/media/ffmpeg/FFmpegError.h"
#include "kit/media/ffmpeg/PictureLimit.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include <mutex>
#include <string>
#include <vector>

namespace kit::ffmpeg {

namespace {

// Local files answer in milliseconds; a call that takes longer than this is stuck.
constexpr auto callTimeout = std::chrono::seconds(20);

// The containers that hold movies: QuickTime and MP4 as phones write them, and what cameras, older
// phones and other programs write. Other demuxers would happily take text files and stills for movies.
constexpr const char* readableFormats = "mov,avi,matroska,flv,mpeg,mpegts,asf,ogg,mxf,dv,nut,rm,ivf";

void setLimits(AVDictionary** options)
{
    av_dict_set(options, "probesize", "5000000", 0);
    av_dict_set(options, "analyzeduration", "5000000", 0);
    av_dict_set(options, "format_whitelist", readableFormats, 0);
    // Local files only: a movie must not open network or device inputs through its references.
    av_dict_set(options, "protocol_whitelist", "file", 0);
}

// Failures come back as errors; FFmpeg's own log lines would only repeat them on stderr.
void quietLogs()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

// Probing decodes a picture of each video stream; one beyond the limit is refused, not allocated (the
// movie is then refused by its announced size).
int findStreamInfo(AVFormatContext* context)
{
    std::vector<AVDictionary*> codecOptions(context->nb_streams, nullptr);
    for (AVDictionary*& options : codecOptions)
        av_dict_set(&options, "max_pixels", std::to_string(decoderPixelLimit).c_str(), 0);
    int status = avformat_find_stream_info(context, codecOptions.empty() ? nullptr : codecOptions.data());
    for (AVDictionary*& options : codecOptions)
        av_dict_free(&options);
    return status;
}

} // namespace

Result<std::unique_ptr<InputFormat>> InputFormat::open(const std::string& path, int onlyStream)
{
    quietLogs();
    std::unique_ptr<InputFormat> input(new InputFormat);
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return mediaError(MediaErrorCode::outOfMemory, "Could not open the movie: out of memory");
    context->interrupt_callback = {&InputFormat::interruptCallback, input.get()};
    AVDictionary* options = nullptr;
    setLimits(&options);
    input->armDeadline();
    int status = avformat_open_input(&context, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (status == AVERROR(EINVAL)) // the format whitelist refused it
        return mediaError(MediaErrorCode::fileFormatNotRecognized, "Could not open the movie: not a movie file");
    if (status < 0) // avformat_open_input frees the context on failure
        return errorFromAVError(status, MediaStep::reading, "Could not open the movie");
    input->context_ = context;
    if (onlyStream >= 0)
        for (unsigned i = 0; i < context->nb_streams; ++i)
            if (static_cast<int>(i) != onlyStream)
                context->streams[i]->discard = AVDISCARD_ALL;
    input->armDeadline();
    status = findStreamInfo(context);
    if (status < 0)
        return errorFromAVError(status, MediaStep::reading, "Could not read the movie's streams");
    return input;
}

InputFormat::~InputFormat()
{
    avformat_close_input(&context_);
}

void InputFormat::armDeadline()
{
    deadline_ = (std::chrono::steady_clock::now() + callTimeout).time_since_epoch().count();
}

int InputFormat::interruptCallback(void* opaque)
{
    auto* input = static_cast<InputFormat*>(opaque);
    if (input->cancelled_)
        return 1;
    return std::chrono::steady_clock::now().time_since_epoch().count() > input->deadline_ ? 1 : 0;
}

} // namespace kit::ffmpeg
