#pragma once

#include "kit/graphics/Geometry.h"

#include <optional>

namespace kit::exporting {

// Where a source picture lands in the render under a layer instruction's transform, in the video
// composition's coordinates (origin top left, y down): the picture's natural rect (0, 0, w, h) mapped by
// the transform. Only transforms that keep the picture's edges on the render's axes are placed (the
// rotations by quarter turns, mirrors, scales and translations that come from display matrices).
struct FramePlacement {
    // The transformed picture in whole render pixels, its corners moved to the nearest even pixel so
    // that it sits on the 4:2:0 chroma grid. It may reach outside the render.
    int x = 0, y = 0, width = 0, height = 0;
    // Source rows become render columns (a quarter turn).
    bool transposed = false;
    // After transposing, the picture runs right to left / bottom to top.
    bool mirroredX = false;
    bool mirroredY = false;

    // The size of the source scaled to the placement, before it is turned: width and height swapped
    // when transposed.
    int scaledSourceWidth() const { return transposed ? height : width; }
    int scaledSourceHeight() const { return transposed ? width : height; }
    bool isUpright() const { return !transposed && !mirroredX && !mirroredY; }
};

std::optional<FramePlacement> placeFrame(const AffineTransform& transform, Size naturalSize);

} // namespace kit::exporting
