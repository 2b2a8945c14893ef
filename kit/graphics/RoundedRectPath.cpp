#include "kit/graphics/RoundedRectPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit::detail {

namespace {

// How far a continuous corner reaches into its edges, as a fraction of the radius beyond it.
constexpr double continuousSmoothing = 0.6;

double degrees(double d) { return d * std::numbers::pi / 180; }

// The lengths of one corner: straight edge → easing cubic → circular arc → easing cubic → straight edge.
struct CornerShape {
    double radius = 0;
    double extent = 0; // distance from the corner at which the curve leaves each edge
    double a = 0, b = 0, c = 0, d = 0;
    double arcSpan = 0; // degrees
    double arcSide = 0; // the arc's chord along each axis
};

CornerShape cornerShape(double radius, double smoothing, double maxExtent)
{
    CornerShape s;
    s.radius = radius;
    if (radius <= 0)
        return s;
    smoothing = std::clamp(std::min(smoothing, maxExtent / radius - 1), 0.0, 1.0);
    s.extent = (1 + smoothing) * radius;
    s.arcSpan = 90 * (1 - smoothing);
    s.arcSide = std::sin(degrees(s.arcSpan / 2)) * radius * std::numbers::sqrt2;
    double alpha = (90 - s.arcSpan) / 2;
    double beta = 45 * smoothing;
    s.c = radius * std::tan(degrees(alpha / 2)) * std::cos(degrees(beta));
    s.d = s.c * std::tan(degrees(beta));
    s.b = (s.extent - s.arcSide - s.c - s.d) / 3;
    s.a = 2 * s.b;
    return s;
}

// Local frame of a corner: u runs along the edge that arrives at it, v along the edge that leaves it.
struct CornerFrame {
    QPointF corner, u, v;
    QPointF at(double along, double across) const { return corner + u * along + v * across; }
};

void arcAsCubic(QPainterPath& path, QPointF centre, QPointF from, QPointF to, double radius, double spanDegrees)
{
    double k = 4.0 / 3.0 * std::tan(degrees(spanDegrees) / 4) * radius;
    auto tangent = [&](QPointF p) {
        QPointF radial = (p - centre) / radius;
        QPointF t(-radial.y(), radial.x());
        QPointF chord = to - from;
        return QPointF::dotProduct(t, chord) >= 0 ? t : -t;
    };
    path.cubicTo(from + tangent(from) * k, to - tangent(to) * k, to);
}

void addCorner(QPainterPath& path, const CornerFrame& f, const CornerShape& s)
{
    if (s.radius <= 0) {
        path.lineTo(f.corner);
        return;
    }
    // Coordinates from the corner: negative "along" lies before it on the arriving edge.
    double p = s.extent;
    path.lineTo(f.at(-p, 0));
    path.cubicTo(f.at(-p + s.a, 0), f.at(-p + s.a + s.b, 0), f.at(-p + s.a + s.b + s.c, s.d));
    QPointF arcStart = f.at(-p + s.a + s.b + s.c, s.d);
    QPointF arcEnd = f.at(-p + s.a + s.b + s.c + s.arcSide, s.d + s.arcSide);
    arcAsCubic(path, f.at(-s.radius, s.radius), arcStart, arcEnd, s.radius, s.arcSpan);
    path.cubicTo(f.at(0, p - s.a - s.b), f.at(0, p - s.a), f.at(0, p));
}

} // namespace

QPainterPath roundedRectPath(const Rect& rect, double radius, CornerCurve curve, unsigned corners)
{
    QPainterPath path;
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    double half = std::min(x1 - x0, y1 - y0) / 2;
    if (half <= 0)
        return path;
    radius = std::clamp(radius, 0.0, half);
    double smoothing = curve == CornerCurve::continuous ? continuousSmoothing : 0;
    CornerShape round = cornerShape(radius, smoothing, half);
    CornerShape square;

    // Clockwise from the top edge (y grows downwards).
    const CornerFrame frames[] = {
        {{x1, y0}, {1, 0}, {0, 1}},  // top right
        {{x1, y1}, {0, 1}, {-1, 0}}, // bottom right
        {{x0, y1}, {-1, 0}, {0, -1}}, // bottom left
        {{x0, y0}, {0, -1}, {1, 0}}, // top left
    };
    const unsigned masks[] = {maxXMinYCorner, maxXMaxYCorner, minXMaxYCorner, minXMinYCorner};
    double topLeftReach = (corners & minXMinYCorner) ? round.extent : 0;
    path.moveTo(x0 + topLeftReach, y0);
    for (int i = 0; i < 4; ++i)
        addCorner(path, frames[i], (corners & masks[i]) ? round : square);
    path.closeSubpath();
    return path;
}

} // namespace kit::detail
