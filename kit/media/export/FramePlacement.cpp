/*
 * Turns a transform into a FramePlacement: a diagonal matrix keeps the picture upright, an
 * anti-diagonal one transposes it, and the coefficients' signs set the mirroring. Any other matrix
 * is refused.
 */
#include "kit/media/export/FramePlacement.h"

#include <cmath>

namespace kit::exporting {

namespace {

// Halves, rounds and doubles: 3 gives 4, 2.9 gives 2 and -3 gives -4.
int nearestEven(double value)
{
    return static_cast<int>(std::lround(value / 2)) * 2;
}

} // namespace

std::optional<FramePlacement> placeFrame(const AffineTransform& t, Size naturalSize)
{
    FramePlacement placement;
    if (t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0) {
        placement.mirroredX = t.a < 0;
        placement.mirroredY = t.d < 0;
    } else if (t.a == 0 && t.d == 0 && t.b != 0 && t.c != 0) {
        placement.transposed = true;
        // When transposed, c carries the source's y into render x and b carries its x into render
        // y.
        placement.mirroredX = t.c < 0;
        placement.mirroredY = t.b < 0;
    } else {
        return std::nullopt;
    }
    Rect picture = t.apply(Rect(0, 0, naturalSize.width, naturalSize.height));
    placement.x = nearestEven(picture.minX());
    placement.y = nearestEven(picture.minY());
    placement.width = nearestEven(picture.maxX()) - placement.x;
    placement.height = nearestEven(picture.maxY()) - placement.y;
    // A picture narrower than about one pixel snaps both of its edges to the same even value and
    // is refused.
    if (placement.width <= 0 || placement.height <= 0)
        return std::nullopt;
    return placement;
}

} // namespace kit::exporting
