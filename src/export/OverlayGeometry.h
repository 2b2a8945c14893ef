#pragma once

#include "kit/graphics/Geometry.h"

namespace tarvel {

// Where the overlay sits, as fractions of the picture: x and y from its top left, width and height.
struct OverlayFractions {
    double fx = 0, fy = 0, fw = 0, fh = 0;
};

// The movie's geometry for a source picture of `naturalSize` shown with `preferredTransform`, fitted into
// a render of `renderSize` (all in render pixels). The overlay frame is in the movie's layer geometry,
// whose y counts from the bottom: an overlay at the top of the picture has the largest y.
struct OverlayGeometry {
    bool rotated = false;
    double ew = 0, eh = 0; // the upright picture
    double s = 1;          // aspect-fit scale
    double sw = 0, sh = 0; // the scaled picture
    double ox = 0, oy = 0; // centring offsets
    kit::Rect overlayFrame;
    // The preferred transform, then the scale, then the centring: natural picture to render pixels.
    kit::AffineTransform layerTransform;
};

OverlayGeometry overlayGeometry(kit::Size naturalSize, const kit::AffineTransform& preferredTransform,
                                kit::Size renderSize, OverlayFractions fractions);

} // namespace tarvel
