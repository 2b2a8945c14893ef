#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/graphics/RoundedRect.h"

#include <vector>

class QPainterPath;

namespace kit {

// Clockwise as seen on screen, where y grows downwards: angles increase.
enum class ArcDirection { clockwise, counterClockwise };

// A vector path of straight and cubic or quadratic curve segments, in points.
class Path {
public:
    enum class ElementType { moveTo, lineTo, quadCurveTo, curveTo, closeSubpath };
    struct Element {
        ElementType type;
        Point points[3]; // moveTo/lineTo: end; quadCurveTo: control, end; curveTo: control 1, control 2, end
    };

    Path() = default;
    static Path rect(Rect rect);
    static Path roundedRect(Rect rect, double cornerRadius, unsigned corners = allCorners,
                            CornerCurve curve = CornerCurve::circular);
    static Path ellipse(Rect rect);
    static Path arc(Point center, double radius, double startAngle, double endAngle, ArcDirection direction);

    void moveTo(Point point);
    void lineTo(Point point);
    void quadCurveTo(Point end, Point control);
    void curveTo(Point end, Point control1, Point control2);
    void closeSubpath();

    void addRect(Rect rect);
    // The radius is limited to half the shorter side, as the platform does.
    void addRoundedRect(Rect rect, double cornerRadius, unsigned corners = allCorners,
                        CornerCurve curve = CornerCurve::circular);
    void addEllipse(Rect rect);
    // Continues the current subpath with a line to the arc's start, or starts one there.
    void addArc(Point center, double radius, double startAngle, double endAngle, ArcDirection direction);
    void addPath(const Path& other);

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    Point currentPoint() const { return current_; }
    // The smallest rect holding every point of the path, control points included (so it never cuts a curve).
    Rect boundingBox() const;

    // The length along all segments (moves excluded).
    double length() const;
    // The part of the path between two fractions of its length, as the platform strokes strokeStart...strokeEnd.
    Path trimmed(double startFraction, double endFraction) const;
    Path applying(const AffineTransform& transform) const;

    QPainterPath qpainterPath() const; // for kit's own drawing code

    friend bool operator==(const Path&, const Path&);

private:
    std::vector<Element> elements_;
    Point current_;
    Point subpathStart_;
};

bool operator==(const Path::Element& a, const Path::Element& b);

} // namespace kit
