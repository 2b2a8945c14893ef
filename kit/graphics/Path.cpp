/*
 * Builds vector paths as a list of move, line, quadratic, cubic and close elements, and tracks the
 * current point and the current subpath's start so that arcs and closes know where they begin. The
 * shape builders (rectangles, rounded rectangles, ellipses and arcs) emit elements through the
 * same moveTo, lineTo, curveTo and closeSubpath calls. For measuring and trimming, segmentsOf
 * turns the elements into cubic segments, each with a sampled arc-length table. trimmed walks
 * those tables to cut out the part between two fractions of the total length. For drawing,
 * qpainterPath converts the elements to a QPainterPath that uses the non-zero fill rule.
 */
#include "kit/graphics/Path.h"

#include "kit/graphics/RoundedRectPath.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit {

namespace {

// addEllipse scales this factor by each radius separately, which turns the circle construction
// into an ellipse.
constexpr double circleHandle = 0.5522847498307936; // of a quarter circle's cubic, per radius
// Each segment's length is sampled at this many equal parameter steps. More samples make length
// and trimming of curves more accurate, at a higher cost.
constexpr int samplesPerCurve = 32;

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

struct Cubic {
    Point p0, p1, p2, p3;

    Point at(double t) const
    {
        double u = 1 - t;
        // These are the Bernstein weights. They sum to 1, so t 0 gives p0 and t 1 gives p3.
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
    }
    // De Casteljau: the part of the curve between two parameters.
    Cubic between(double t0, double t1) const
    {
        // Cutting at t1 first and then at t0 / t1 rescales the start into the left part's range.
        // For example, with t0 0.25 and t1 0.5, the left half is split again at 0.5.
        Cubic left = splitLeft(t1);
        // A t1 of zero or less would divide by zero, so the piece collapses to the start point.
        if (t1 <= 0)
            return {p0, p0, p0, p0};
        return left.splitRight(t0 / t1);
    }
    Cubic splitLeft(double t) const
    {
        Point a = lerp(p0, p1, t), b = lerp(p1, p2, t), c = lerp(p2, p3, t);
        Point ab = lerp(a, b, t), bc = lerp(b, c, t);
        // Returns the controls of the curve from parameter 0 to t. The last point lies on the
        // original curve at t.
        return {p0, a, ab, lerp(ab, bc, t)};
    }
    Cubic splitRight(double t) const
    {
        Point a = lerp(p0, p1, t), b = lerp(p1, p2, t), c = lerp(p2, p3, t);
        Point ab = lerp(a, b, t), bc = lerp(b, c, t);
        return {lerp(ab, bc, t), bc, c, p3};
    }
};

// Controls at the thirds make the cubic trace the line at constant speed, so parameter and
// distance stay proportional.
Cubic lineAsCubic(Point from, Point to) { return {from, lerp(from, to, 1.0 / 3), lerp(from, to, 2.0 / 3), to}; }

Cubic quadAsCubic(Point from, Point control, Point to)
{
    // Placing each cubic control two thirds of the way from its endpoint to the quadratic control
    // traces exactly the same curve.
    return {from, lerp(from, control, 2.0 / 3), lerp(to, control, 2.0 / 3), to};
}

// One drawable piece of a path with its arc-length table; lines keep their own kind so trimming returns lines.
struct Segment {
    bool isLine = true;
    bool closes = false; // drawn by a closeSubpath
    bool startsSubpath = false;
    Cubic curve;
    // cumulative[i] holds the length from the start to parameter i / samplesPerCurve, and
    // cumulative[0] stays 0.
    double cumulative[samplesPerCurve + 1] = {};

    double length() const { return cumulative[samplesPerCurve]; }

    void measure()
    {
        if (isLine) {
            for (int i = 0; i <= samplesPerCurve; ++i)
                cumulative[i] = distance(curve.p0, curve.p3) * i / samplesPerCurve;
            return;
        }
        // Curves are measured by summing the chords between consecutive samples.
        Point previous = curve.p0;
        for (int i = 1; i <= samplesPerCurve; ++i) {
            Point p = curve.at(double(i) / samplesPerCurve);
            cumulative[i] = cumulative[i - 1] + distance(previous, p);
            previous = p;
        }
    }
    // The curve parameter at a distance along this segment.
    double parameterAt(double along) const
    {
        if (along <= 0 || length() <= 0)
            return 0;
        if (along >= length())
            return 1;
        // upper_bound finds the first sample beyond along, and the sample before it starts the
        // span that contains along. For example, if each span has length 1, along 5.5 gives i 5,
        // within 0.5 and parameter 5.5 / 32.
        int i = int(std::upper_bound(cumulative, cumulative + samplesPerCurve + 1, along) - cumulative) - 1;
        // Clamping keeps i + 1 inside the table.
        i = std::clamp(i, 0, samplesPerCurve - 1);
        double span = cumulative[i + 1] - cumulative[i];
        // A span of zero length, where the curve stops moving, yields its start.
        double within = span > 0 ? (along - cumulative[i]) / span : 0;
        return (i + within) / samplesPerCurve;
    }
};

std::vector<Segment> segmentsOf(const std::vector<Path::Element>& elements)
{
    std::vector<Segment> segments;
    Point current, subpathStart;
    // Starting as true flags the first segment even when the elements begin without a moveTo.
    bool pendingStart = true;
    auto add = [&](Segment segment) {
        // Only the first segment after a moveTo or a close is flagged. trimmed relies on the flag
        // to know where pieces must not be joined.
        segment.startsSubpath = pendingStart;
        pendingStart = false;
        segment.measure();
        current = segment.curve.p3;
        segments.push_back(segment);
    };
    for (const auto& e : elements) {
        switch (e.type) {
        case Path::ElementType::moveTo:
            // A moveTo adds no segment; it only moves the current point.
            current = subpathStart = e.points[0];
            pendingStart = true;
            break;
        case Path::ElementType::lineTo:
            add({true, false, false, lineAsCubic(current, e.points[0])});
            break;
        case Path::ElementType::quadCurveTo:
            add({false, false, false, quadAsCubic(current, e.points[0], e.points[1])});
            break;
        case Path::ElementType::curveTo:
            add({false, false, false, {current, e.points[0], e.points[1], e.points[2]}});
            break;
        case Path::ElementType::closeSubpath:
            // A close becomes a straight segment back to the subpath's start, marked so that
            // trimmed can emit a close instead of a line. It is added even when its length is
            // zero.
            add({true, true, false, lineAsCubic(current, subpathStart)});
            pendingStart = true;
            current = subpathStart;
            break;
        }
    }
    return segments;
}

double normalizedSweep(double startAngle, double endAngle, ArcDirection direction)
{
    // Clockwise sweeps come out non-negative and counter-clockwise ones non-positive, each capped
    // at one full turn. For example, clockwise from 0 to -π/2 gives a delta of -π/2, which becomes
    // 3π/2.
    constexpr double fullTurn = 2 * std::numbers::pi;
    double delta = endAngle - startAngle;
    if (direction == ArcDirection::clockwise) {
        if (delta >= fullTurn)
            return fullTurn;
        return delta < 0 ? std::fmod(delta, fullTurn) + fullTurn : delta;
    }
    if (delta <= -fullTurn)
        return -fullTurn;
    return delta > 0 ? std::fmod(delta, fullTurn) - fullTurn : delta;
}

} // namespace

Path Path::rect(Rect rect)
{
    Path path;
    path.addRect(rect);
    return path;
}

Path Path::roundedRect(Rect rect, double cornerRadius, unsigned corners, CornerCurve curve)
{
    Path path;
    path.addRoundedRect(rect, cornerRadius, corners, curve);
    return path;
}

Path Path::ellipse(Rect rect)
{
    Path path;
    path.addEllipse(rect);
    return path;
}

Path Path::arc(Point center, double radius, double startAngle, double endAngle, ArcDirection direction)
{
    Path path;
    path.addArc(center, radius, startAngle, endAngle, direction);
    return path;
}

void Path::moveTo(Point point)
{
    elements_.push_back({ElementType::moveTo, {point}});
    current_ = subpathStart_ = point;
}

void Path::lineTo(Point point)
{
    // A path has to begin with a moveTo, so a first lineTo, quadCurveTo or curveTo only moves to
    // its end point and draws nothing.
    if (elements_.empty())
        return moveTo(point);
    elements_.push_back({ElementType::lineTo, {point}});
    current_ = point;
}

void Path::quadCurveTo(Point end, Point control)
{
    if (elements_.empty())
        return moveTo(end);
    elements_.push_back({ElementType::quadCurveTo, {control, end}});
    current_ = end;
}

void Path::curveTo(Point end, Point control1, Point control2)
{
    if (elements_.empty())
        return moveTo(end);
    elements_.push_back({ElementType::curveTo, {control1, control2, end}});
    current_ = end;
}

void Path::closeSubpath()
{
    // Closing an empty path, or closing twice in a row, adds nothing.
    if (elements_.empty() || elements_.back().type == ElementType::closeSubpath)
        return;
    elements_.push_back({ElementType::closeSubpath, {}});
    // After a close, drawing continues from the subpath's start.
    current_ = subpathStart_;
}

void Path::addRect(Rect rect)
{
    moveTo({rect.minX(), rect.minY()});
    lineTo({rect.maxX(), rect.minY()});
    lineTo({rect.maxX(), rect.maxY()});
    lineTo({rect.minX(), rect.maxY()});
    closeSubpath();
}

void Path::addRoundedRect(Rect rect, double cornerRadius, unsigned corners, CornerCurve curve)
{
    // A zero or negative radius, or no flag within allCorners, falls back to a plain rectangle.
    if (cornerRadius <= 0 || (corners & allCorners) == 0)
        return addRect(rect);
    // One outline for every rounded rect kit draws, so that layers, clips and contexts agree.
    QPainterPath outline = detail::roundedRectPath(rect, cornerRadius, curve, corners);
    if (outline.isEmpty())
        return;
    for (int i = 0; i < outline.elementCount(); ++i) {
        QPainterPath::Element e = outline.elementAt(i);
        if (e.isMoveTo()) {
            moveTo({e.x, e.y});
        } else if (e.isLineTo()) {
            lineTo({e.x, e.y});
        } else if (e.isCurveTo() && i + 2 < outline.elementCount()) {
            QPainterPath::Element c2 = outline.elementAt(i + 1), end = outline.elementAt(i + 2);
            curveTo({end.x, end.y}, {e.x, e.y}, {c2.x, c2.y});
            i += 2;
        }
    }
    closeSubpath();
}

void Path::addEllipse(Rect rect)
{
    double cx = rect.midX(), cy = rect.midY(), rx = rect.width() / 2, ry = rect.height() / 2;
    double hx = rx * circleHandle, hy = ry * circleHandle;
    // Starts at the right-most point and draws one quarter curve per quadrant, through (cx, cy +
    // ry), (cx - rx, cy) and (cx, cy - ry), and back to the start.
    moveTo({cx + rx, cy});
    curveTo({cx, cy + ry}, {cx + rx, cy + hy}, {cx + hx, cy + ry});
    curveTo({cx - rx, cy}, {cx - hx, cy + ry}, {cx - rx, cy + hy});
    curveTo({cx, cy - ry}, {cx - rx, cy - hy}, {cx - hx, cy - ry});
    curveTo({cx + rx, cy}, {cx + hx, cy - ry}, {cx + rx, cy - hy});
    closeSubpath();
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, ArcDirection direction)
{
    auto pointAt = [&](double angle) {
        return Point{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
    };
    Point start = pointAt(startAngle);
    // The arc joins the current point with a line unless it starts exactly there. An empty path
    // starts with a moveTo instead.
    if (elements_.empty())
        moveTo(start);
    else if (!(current_ == start))
        lineTo(start);
    double sweep = normalizedSweep(startAngle, endAngle, direction);
    // Each cubic covers at most a quarter turn. The small epsilon keeps an exact multiple from
    // rounding up to an extra piece: a sweep of π gives 2 pieces. A zero sweep still gets 1 piece.
    int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    double step = sweep / pieces;
    // The handle length is 4/3 · tan(step / 4) · radius. For a quarter turn this is about 0.5523 ·
    // radius, the same as circleHandle. A negative step gives a negative handle, which reverses
    // the control directions.
    double handle = 4.0 / 3.0 * std::tan(step / 4) * radius;
    for (int i = 0; i < pieces; ++i) {
        double a0 = startAngle + step * i, a1 = a0 + step;
        Point p0 = pointAt(a0), p1 = pointAt(a1);
        // Controls lie along the tangent (-sin, cos) at each end: forward from p0, and backward
        // into p1.
        curveTo(p1, {p0.x - handle * std::sin(a0), p0.y + handle * std::cos(a0)},
                {p1.x + handle * std::sin(a1), p1.y - handle * std::cos(a1)});
    }
}

void Path::addPath(const Path& other)
{
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
    // Appending an empty path keeps this path's current point and subpath start.
    if (!other.isEmpty()) {
        current_ = other.current_;
        subpathStart_ = other.subpathStart_;
    }
}

Rect Path::boundingBox() const
{
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto include = [&](Point p) {
        if (!any) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            any = true;
            return;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    };
    for (const auto& e : elements_) {
        // Control points are included too, so the box may be larger than the drawn curve but still
        // contains it.
        int count = e.type == ElementType::curveTo ? 3 : e.type == ElementType::quadCurveTo ? 2
                  : e.type == ElementType::closeSubpath ? 0 : 1;
        for (int i = 0; i < count; ++i)
            include(e.points[i]);
    }
    return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

double Path::length() const
{
    double total = 0;
    for (const auto& segment : segmentsOf(elements_))
        total += segment.length();
    return total;
}

Path Path::trimmed(double startFraction, double endFraction) const
{
    startFraction = std::clamp(startFraction, 0.0, 1.0);
    endFraction = std::clamp(endFraction, 0.0, 1.0);
    // A request for the whole path returns an unchanged copy, with its quadratics and closes kept.
    if (startFraction <= 0 && endFraction >= 1)
        return *this;
    Path result;
    if (endFraction <= startFraction)
        return result;
    auto segments = segmentsOf(elements_);
    double total = 0;
    for (const auto& s : segments)
        total += s.length();
    // Fractions become distances. With a total of 200, the fractions 0.25 and 0.5 select the part
    // from 50 to 100.
    double from = startFraction * total, to = endFraction * total;
    double along = 0;
    bool connected = false; // the previous piece ended where this one starts
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        double segmentStart = along, segmentEnd = along + s.length();
        along = segmentEnd;
        if (s.startsSubpath)
            connected = false;
        // along has already advanced, so a skipped segment still counts toward later positions.
        if (segmentEnd <= from || segmentStart >= to)
            continue;
        // parameterAt clamps distances outside the segment to 0 and 1, so a segment lying inside
        // the range is copied whole.
        double t0 = s.parameterAt(from - segmentStart), t1 = s.parameterAt(to - segmentStart);
        Cubic piece = s.curve.between(t0, t1);
        // A moveTo is needed when a subpath begins here or when the previous piece was cut short.
        if (!connected)
            result.moveTo(piece.p0);
        // A closing segment taken whole, ending where the result's subpath began, is emitted as a
        // close to keep the join. Otherwise it becomes a line.
        bool wholeSubpathClosed = s.closes && t0 <= 0 && t1 >= 1 && result.subpathStart_ == piece.p3;
        if (wholeSubpathClosed)
            result.closeSubpath();
        else if (s.isLine)
            result.lineTo(piece.p3);
        else
            result.curveTo(piece.p3, piece.p1, piece.p2);
        // Only a piece that reaches its segment's end can continue into the next one.
        connected = t1 >= 1;
    }
    return result;
}

Path Path::applying(const AffineTransform& transform) const
{
    Path result = *this;
    // Every slot of each element's point array is transformed, including slots its type does not
    // use; equality ignores those slots.
    for (auto& e : result.elements_)
        for (auto& p : e.points)
            p = transform.apply(p);
    result.current_ = transform.apply(current_);
    result.subpathStart_ = transform.apply(subpathStart_);
    return result;
}

QPainterPath Path::qpainterPath() const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // the platform fills with the non-zero rule
    for (const auto& e : elements_) {
        const Point* p = e.points;
        switch (e.type) {
        case ElementType::moveTo:
            path.moveTo(p[0].x, p[0].y);
            break;
        case ElementType::lineTo:
            path.lineTo(p[0].x, p[0].y);
            break;
        case ElementType::quadCurveTo:
            path.quadTo(p[0].x, p[0].y, p[1].x, p[1].y);
            break;
        case ElementType::curveTo:
            path.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case ElementType::closeSubpath:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

bool operator==(const Path::Element& a, const Path::Element& b)
{
    if (a.type != b.type)
        return false;
    // Only the points that the element's type uses are compared.
    int count = a.type == Path::ElementType::curveTo ? 3 : a.type == Path::ElementType::quadCurveTo ? 2
              : a.type == Path::ElementType::closeSubpath ? 0 : 1;
    for (int i = 0; i < count; ++i)
        if (!(a.points[i] == b.points[i]))
            return false;
    return true;
}

// Only the elements are compared; current_ and subpathStart_ play no part.
bool operator==(const Path& a, const Path& b) { return a.elements_ == b.elements_; }

} // namespace kit
