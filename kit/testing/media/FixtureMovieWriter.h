#pragma once

#include "kit/foundation/Result.h"
#include "kit/testing/media/MovieSpec.h"

#include <string>

namespace kit::testing {

// Writes a small QuickTime movie as `spec` describes, with FFmpeg's encoders (libx264, libx265, aac).
Result<void> writeFixtureMovie(const std::string& path, const MovieSpec& spec);

} // namespace kit::testing
