/*
 * Implements the rect operations and transform methods that take more than one line: intersection,
 * union, pixel snapping, inversion and rect mapping.
 */
#include "kit/graphics/Geometry.h"

namespace kit {

Rect Rect::intersection(const Rect& o) const
{
    double x0 = std::max(minX(), o.minX()), x1 = std::min(maxX(), o.maxX());
    double y0 = std::max(minY(), o.minY()), y1 = std::min(maxY(), o.maxY());
    // Disjoint or merely touching rects give the empty rect at the origin. Example: (0,0,10,10)
    // and (5,5,10,10) give (5,5,5,5).
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& o) const
{
    // An empty side is ignored, so it never stretches the union toward its origin.
    if (isEmpty())
        return o;
    if (o.isEmpty())
        return *this;
    double x0 = std::min(minX(), o.minX()), x1 = std::max(maxX(), o.maxX());
    double y0 = std::min(minY(), o.minY()), y1 = std::max(maxY(), o.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::integral(double scale) const
{
    // Example: minX 0.2 and maxX 1.2 at scale 2 give floor(0.4)/2 = 0 and ceil(2.4)/2 = 1.5, so
    // the width becomes 1.5.
    double x0 = std::floor(minX() * scale) / scale, y0 = std::floor(minY() * scale) / scale;
    double x1 = std::ceil(maxX() * scale) / scale, y1 = std::ceil(maxY() * scale) / scale;
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::inverted() const
{
    double det = a * d - b * c;
    if (det == 0)
        return *this; // the platform returns a singular transform unchanged
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Rect AffineTransform::apply(const Rect& r) const
{
    // All four corners are mapped because a rotation can make any of them the extreme.
    Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                  apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace kit
