#pragma once

// The outline of a rect with rounded corners, for kit's own drawing and clipping.

#include "kit/graphics/Geometry.h"
#include "kit/graphics/RoundedRect.h"

#include <QPainterPath>

namespace kit::detail {

// The radius is limited to half the shorter side; corners outside `corners` stay square.
QPainterPath roundedRectPath(const Rect& rect, double radius, CornerCurve curve = CornerCurve::circular,
                             unsigned corners = allCorners);

} // namespace kit::detail
