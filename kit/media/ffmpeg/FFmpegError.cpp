/*
 * Turns FFmpeg's negative AVERROR codes into kit's media error codes, and into errors carrying
 * FFmpeg's own text. A code that names its cause, such as a missing file, a full disk or a cancel,
 * maps directly. Any other code falls back on the step under way, so one unexplained failure reads
 * as a damaged file while reading and as an encoding failure while encoding.
 */
#include "kit/media/ffmpeg/FFmpegError.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>
#include <string>

namespace kit::ffmpeg {

namespace {

MediaErrorCode failureOf(MediaStep step)
{
    switch (step) {
    case MediaStep::reading:
        return MediaErrorCode::damagedFile;
    case MediaStep::decoding:
        return MediaErrorCode::decodeFailed;
    case MediaStep::encoding:
        return MediaErrorCode::encodeFailed;
    case MediaStep::writing:
        return MediaErrorCode::ioFailed;
    }
    // Reached only by a value outside the enum's four steps.
    return MediaErrorCode::ioFailed;
}

} // namespace

MediaErrorCode errorCodeFromAVError(int averror, MediaStep step)
{
    switch (averror) {
    case AVERROR(ENOENT):
        return MediaErrorCode::fileNotFound;
    case AVERROR(EACCES):
    case AVERROR(EPERM):
    case AVERROR(EROFS):
        return MediaErrorCode::permissionDenied;
    case AVERROR(ENOSPC):
    case AVERROR(EDQUOT):
        return MediaErrorCode::diskFull;
    case AVERROR(ENOMEM):
        return MediaErrorCode::outOfMemory;
    case AVERROR(EIO):
        return MediaErrorCode::ioFailed;
    case AVERROR_EXIT:
        return MediaErrorCode::cancelled;
    case AVERROR_DEMUXER_NOT_FOUND:
    case AVERROR_STREAM_NOT_FOUND:
        return MediaErrorCode::fileFormatNotRecognized;
    case AVERROR_INVALIDDATA:
    // An end of file that reaches this point cut the data short, so it counts as damage.
    case AVERROR_EOF:
        return MediaErrorCode::damagedFile;
    case AVERROR_DECODER_NOT_FOUND:
        return MediaErrorCode::decoderNotFound;
    case AVERROR_ENCODER_NOT_FOUND:
        return MediaErrorCode::encoderNotFound;
    default:
        return failureOf(step);
    }
}

Error errorFromAVError(int averror, MediaStep step, std::string_view what)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(averror, text, sizeof text);
    return mediaError(errorCodeFromAVError(averror, step), std::string(what) + ": " + text);
}

} // namespace kit::ffmpeg
