#pragma once

#include "kit/foundation/Result.h"
#include "kit/testing/media/MovieRecipe.h"

#include <string>

namespace kit::testing {

// Writes a small QuickTime movie as `recipe` describes: H.264 with kit/media's encoder, HEVC with libx265,
// sound with FFmpeg's AAC encoder.
Result<void> writeFixtureMovie(const std::string& path, const MovieRecipe& recipe);

} // namespace kit::testing
