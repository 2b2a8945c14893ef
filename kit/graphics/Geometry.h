/*
 * Defines the geometry value types in points: Point, Size, EdgeInsets, Rect and AffineTransform.
 * Rect works from its min and max edges, so a negative size still describes the same area.
 * AffineTransform maps points, sizes and rect bounding boxes with the row-vector convention
 * described below.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace kit {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
    // A negative width or height counts as empty here as well as zero.
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    friend bool operator==(const Rect&, const Rect&) = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // min and max handle negative sizes: (10, 0, -4, 1) has minX 6 and maxX 10.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    // Uses the signed size, which still lands mid-rect: (10, 0, -4, 1) gives midX 8.
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.width == 0 || size.height == 0; }

    // Half-open on the max edges, so a point on a shared edge belongs to only one of two adjacent
    // rects.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    Rect insetBy(double dx, double dy) const
    {
        // Positive insets shrink both sides, so the width falls by 2 dx. A large inset leaves a
        // negative size rather than clamping.
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    Rect inset(EdgeInsets i) const
    {
        return {origin.x + i.left, origin.y + i.top, size.width - i.left - i.right, size.height - i.top - i.bottom};
    }
    Rect intersection(const Rect& o) const;
    Rect unionWith(const Rect& o) const;
    // Rects that only touch do not intersect, since their intersection is empty.
    bool intersects(const Rect& o) const { return !intersection(o).isEmpty(); }
    // The smallest rect on the pixel grid of the given scale that holds this one.
    Rect integral(double scale = 1) const;
};

// An affine transform with the platform's row-vector convention:
//   x' = a x + c y + tx,  y' = b x + d y + ty.
// `concatenating(t)` applies this transform first and then t.
struct AffineTransform {
    // The defaults form the identity.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // A positive angle turns (1, 0) to (cos, sin); at pi/2 it goes to (0, 1).
    static AffineTransform rotation(double radians)
    {
        double s = std::sin(radians), co = std::cos(radians);
        return {co, s, -s, co, 0, 0};
    }

    bool isIdentity() const { return *this == AffineTransform{}; }

    AffineTransform concatenating(const AffineTransform& t) const
    {
        // The matrix product of this and t. Example: translation(5, 0).concatenating(scale(2, 2))
        // has tx = 5 * 2 = 10, so the origin goes to (10, 0).
        return {a * t.a + b * t.c,           a * t.b + b * t.d,
                c * t.a + d * t.c,           c * t.b + d * t.d,
                tx * t.a + ty * t.c + t.tx,  tx * t.b + ty * t.d + t.ty};
    }
    // Prepends: the new operation happens before this transform, as the platform's CGAffineTransformTranslate.
    AffineTransform translatedBy(double x, double y) const { return translation(x, y).concatenating(*this); }
    // The new scale acts before this transform, in its local space, so any translation already
    // here is left unscaled.
    AffineTransform scaledBy(double sx, double sy) const { return scale(sx, sy).concatenating(*this); }
    AffineTransform rotatedBy(double radians) const { return rotation(radians).concatenating(*this); }
    AffineTransform inverted() const;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Sizes are vectors, so translation is left out.
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed rect.
    Rect apply(const Rect& r) const;
};

} // namespace kit
