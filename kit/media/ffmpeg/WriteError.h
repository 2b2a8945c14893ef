#pragma once

#include "kit/foundation/Result.h"

#include <string_view>

namespace kit::ffmpeg {

// The one place an AVERROR becomes a kit::Error. System errors (a full disk, a folder that cannot be
// written) keep their errno in the POSIX domain; everything else is a media-framework failure.
Error mediaError(int averror, std::string_view operation);

// A failure that FFmpeg does not report with a code (no encoder, unsupported format).
Error mediaError(std::string_view reason);

inline constexpr const char* posixErrorDomain = "NSPOSIXErrorDomain";
inline constexpr const char* mediaErrorDomain = "AVFoundationErrorDomain";
inline constexpr long mediaErrorUnknown = -11800;

} // namespace kit::ffmpeg
