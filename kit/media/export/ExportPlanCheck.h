#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/export/ExportPlan.h"

namespace kit::exporting {

// The largest side of a render; beyond it no H.264 level holds the picture.
inline constexpr double maximumRenderSide = 16384;
// How far from the render's origin any geometry may reach, in render pixels: far beyond any real picture,
// and far inside what the integer arithmetic of pixels can hold.
inline constexpr double maximumCoordinate = 1e6;

struct RenderPixels {
    int width = 0;
    int height = 0;
};

// The render size in whole pixels, or why no movie can have it: each side is checked before it is rounded
// to a pixel count (finite, 1 to `maximumRenderSide`), and the pixel counts after (what H.264 can hold).
Result<RenderPixels> renderPixels(Size renderSize);

// Refuses, before any work, a plan whose numbers are not finite or lie far out of range (the video's
// transform, every layer's geometry and its animated values), one whose picture the render shrinks to
// nothing, and an output that would replace something other than a movie file: a folder, a device, a
// pipe, or one of the export's own sources (also through a link).
Result<void> checkPlan(const ExportPlan& plan);

} // namespace kit::exporting
