#include "kit/media/ffmpeg/WriteError.h"

#include "kit/media/ffmpeg/FFmpeg.h"

#include <cstring>
#include <string>

namespace kit::ffmpeg {

Error mediaError(int averror, std::string_view operation)
{
    int errnoValue = -averror;
    // AVERROR(e) is -e for system errors; FFmpeg's own codes are large tags, far above any errno.
    if (averror < 0 && errnoValue < 4096) {
        std::string text = std::string(operation) + ": " + std::strerror(errnoValue);
        return Error{posixErrorDomain, errnoValue, text};
    }
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, reason, sizeof reason);
    return Error{mediaErrorDomain, mediaErrorUnknown,
                 "The operation could not be completed (" + std::string(operation) + ": " + reason + ")"};
}

Error mediaError(std::string_view reason)
{
    return Error{mediaErrorDomain, mediaErrorUnknown,
                 "The operation could not be completed (" + std::string(reason) + ")"};
}

} // namespace kit::ffmpeg
