#pragma once

#include "kit/graphics/Image.h"

#include <optional>

namespace kit::testing {

// Test movies paint each frame's number as a row of 16 blocks across the middle of the stored picture:
// a white guard block, 14 bits (most significant first; white is 1) and a black guard block. A red
// square marks the stored picture's top-left corner, so a test can tell how a picture was turned.
namespace frameCode {
inline constexpr int cells = 16;
inline constexpr int bits = 14;
inline constexpr double bandTop = 0.35;
inline constexpr double bandBottom = 0.65;
inline constexpr double markerFraction = 0.2; // side of the red square, of the picture's smaller side
} // namespace frameCode

// The number painted into `image`, a decoded frame shown turned clockwise by `rotation` degrees (the
// movie's rotation when the preferred transform was applied, else 0); none when the code is unreadable.
std::optional<int> readFrameNumber(const Image& image, int rotation = 0);

} // namespace kit::testing
