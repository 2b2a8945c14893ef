#pragma once

#include "kit/foundation/Result.h"

#include <string>

namespace kit {

inline constexpr const char* mediaErrorDomain = "kit.media";

// The failures media reading and writing report, one code per kind the caller may act on. The numbers
// are printed in error descriptions, so a new kind goes at the end.
enum class MediaErrorCode : long {
    unknown = 1, // only for errors of another domain

    fileNotFound,
    permissionDenied,
    fileFormatNotRecognized, // not a movie, or a container we do not read
    damagedFile,             // a movie whose data is truncated or corrupt
    noVideoTrack,
    decoderNotFound,
    decodeFailed,
    noFrameAtTime,           // nothing to show at a valid time (before the start, past the end)
    cancelled,
    timedOut,
    outOfMemory,
    diskFull,
    ioFailed,
    encoderNotFound,
    encodeFailed,
    invalidArgument,  // what the caller asked for cannot be done as asked: a bad size, time or track
    emptyComposition, // a composition that lasts no time has nothing to export
    picturesTooLarge, // a video whose pictures are larger than any camera's
};

Error mediaError(MediaErrorCode code, std::string description);
// The code of an error of the media domain; `unknown` for errors of other domains.
MediaErrorCode mediaErrorCode(const Error& error);

} // namespace kit
