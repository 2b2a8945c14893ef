#include "kit/desktop/WindowScale.h"

#include <algorithm>
#include <cmath>

namespace kit::desktop {

namespace {

constexpr double steps = 200;
// Below this a window is no longer usable; a screen that small shows it cut off instead.
constexpr double smallestFactor = 0.25;

} // namespace

WindowScale WindowScale::fitting(Size points, Size room)
{
    if (room.width <= 0 || room.height <= 0 || points.width <= 0 || points.height <= 0)
        return {};
    double fits = std::min({1.0, room.width / points.width, room.height / points.height});
    return WindowScale(std::max(smallestFactor, std::floor(fits * steps + 1e-9) / steps));
}

Size WindowScale::pixelSize(Size points) const
{
    return {std::round(points.width * factor_), std::round(points.height * factor_)};
}

double WindowScale::pictureScale(double windowScale, double devicePixelRatio) const
{
    return factor_ * std::max(windowScale, devicePixelRatio);
}

} // namespace kit::desktop
