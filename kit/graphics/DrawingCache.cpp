#include "kit/graphics/DrawingCache.h"

#include "kit/graphics/Offscreen.h"

#include <cmath>

namespace kit::detail {

namespace {

// A 4 MB picture at most: a tile of a grid on any screen, never a whole scrolled page.
constexpr double maximumPixels = 1024.0 * 1024.0;
// Origins closer than this within their pixels draw alike.
constexpr double phaseSteps = 256;

} // namespace

std::optional<DrawingCache::Placement> DrawingCache::place(const QTransform& toDevice, const QRectF& bounds,
                                                           uint64_t changeCount, InterfaceStyle style)
{
    if (!isAxisAligned(toDevice))
        return std::nullopt;
    QRectF device = toDevice.mapRect(bounds);
    if (device.width() * device.height() > maximumPixels)
        return std::nullopt;
    QPointF pixel(std::floor(device.left()), std::floor(device.top()));
    QPoint phase(int(std::lround((device.left() - pixel.x()) * phaseSteps)),
                 int(std::lround((device.top() - pixel.y()) * phaseSteps)));
    return Placement{pixel.toPoint(), Key{changeCount, toDevice.m11(), toDevice.m22(), phase, style}};
}

void DrawingCache::keep(const Key& key, QImage picture, QPoint offset)
{
    key_ = key;
    picture_ = std::move(picture);
    offset_ = offset;
}

void DrawingCache::clear() { picture_ = QImage(); }

} // namespace kit::detail
