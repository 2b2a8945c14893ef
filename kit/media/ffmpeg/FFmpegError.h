#pragma once

// The one place where AVERROR codes become kit errors.

#include "kit/media/MediaError.h"

#include <string_view>

namespace kit::ffmpeg {

MediaErrorCode errorCodeFromAVError(int averror);
// `what` says which step failed ("Could not open the movie"); FFmpeg's own text follows it.
Error errorFromAVError(int averror, std::string_view what);

// The decoder and encoder loops: EAGAIN and EOF are not failures but "not now" and "no more".
enum class StreamStatus {
    ready,      // sent, or a frame/packet was received
    needsInput, // receiving: nothing until more is sent
    full,       // sending: receive what is waiting first
    finished,   // drained
};

} // namespace kit::ffmpeg
