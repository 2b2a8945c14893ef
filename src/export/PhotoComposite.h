#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

namespace tarvel {

// Where the overlay lands in the photo: the preview shows the photo aspect-fitted and centred inside
// `previewSize`, and `overlay` (in the preview's points) is measured from that fitted picture.
kit::Rect overlayRectInPhoto(kit::Size photoSize, kit::Size previewSize, kit::Rect overlay);

// The photo at its own size and scale with the tinted scorecard drawn over it, stretched into the
// overlay's place; the empty image when the photo cannot be drawn.
kit::Image compositeScorecard(const kit::Image& photo, const kit::Image& tintedFrame, kit::Size previewSize,
                              kit::Rect overlay);

} // namespace tarvel
