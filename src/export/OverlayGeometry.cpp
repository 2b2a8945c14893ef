/*
 * Fits the source picture, upright after its preferred transform, into the render. From that fit
 * it derives the transform that draws the video there and the overlay's frame in bottom-up layer
 * coordinates.
 */
#include "src/export/OverlayGeometry.h"

#include <algorithm>
#include <cmath>

namespace tarvel {

OverlayGeometry overlayGeometry(kit::Size naturalSize, const kit::AffineTransform& t, kit::Size renderSize,
                                OverlayFractions f)
{
    OverlayGeometry g;
    // Only an exact quarter turn swaps the sides; a half turn (a = d = -1) keeps them.
    g.rotated = t.a == 0 && std::abs(t.b) == 1 && std::abs(t.c) == 1 && t.d == 0;
    g.ew = g.rotated ? naturalSize.height : naturalSize.width;
    g.eh = g.rotated ? naturalSize.width : naturalSize.height;
    // Aspect fit: a 1920x1080 source turned a quarter gives ew 1080 and eh 1920. In a 540x1080
    // render, s = min(0.5, 0.5625) = 0.5, so ox = 0 and oy = 60.
    g.s = std::min(renderSize.width / g.ew, renderSize.height / g.eh);
    g.sw = g.ew * g.s;
    g.sh = g.eh * g.s;
    g.ox = (renderSize.width - g.sw) * 0.5;
    g.oy = (renderSize.height - g.sh) * 0.5;
    // The y flips the top-down fraction: fy 0.1 and fh 0.2 on sh 1000 give y = 700 + oy.
    g.overlayFrame = {g.sw * f.fx + g.ox, (1 - f.fy - f.fh) * g.sh + g.oy, g.sw * f.fw, g.sh * f.fh};
    g.layerTransform = t.concatenating(kit::AffineTransform::scale(g.s, g.s))
                           .concatenating(kit::AffineTransform::translation(g.ox, g.oy));
    return g;
}

} // namespace tarvel
