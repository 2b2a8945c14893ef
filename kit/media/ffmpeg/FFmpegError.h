#pragma once

// The one place where AVERROR codes become kit errors.

#include "kit/media/MediaError.h"

#include <string_view>

namespace kit::ffmpeg {

// What was under way when FFmpeg failed: it names the failure when the AVERROR itself says no more.
enum class MediaStep {
    reading,  // a movie that cannot be read is damaged
    decoding, // or converting a decoded picture
    encoding,
    writing,  // a movie that cannot be written failed at its file
};

MediaErrorCode errorCodeFromAVError(int averror, MediaStep step);
// `what` says which step failed ("Could not open the movie"); FFmpeg's own text follows it.
Error errorFromAVError(int averror, MediaStep step, std::string_view what);

// The decoder and encoder loops: EAGAIN and EOF are not failures but "not now" and "no more".
enum class StreamStatus {
    ready,      // sent, or a frame/packet was received
    needsInput, // receiving: nothing until more is sent
    full,       // sending: receive what is waiting first
    finished,   // drained
};

} // namespace kit::ffmpeg
