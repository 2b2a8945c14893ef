/*
 * Checks Path lengths, arc direction in y-down screen space, the radius limit on rounded
 * rectangles, trimming to fractions of the length, and transforming every point. endOf picks an
 * element's end point: the second point of a quad curve, the third of a cubic, and the first
 * otherwise.
 */
#include "kit/graphics/Path.h"

#include <gtest/gtest.h>

#include <numbers>

namespace kit {
namespace {

constexpr double pi = std::numbers::pi;

void expectPoint(Point actual, Point expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

Point endOf(const Path::Element& e)
{
    switch (e.type) {
    case Path::ElementType::quadCurveTo:
        return e.points[1];
    case Path::ElementType::curveTo:
        return e.points[2];
    default:
        return e.points[0];
    }
}

TEST(Path, LengthsOfLinesRectsAndCurves)
{
    struct Case {
        const char* name;
        Path path;
        double length, tolerance;
    };
    Path open;
    open.moveTo({0, 0});
    open.lineTo({3, 4});
    open.moveTo({10, 10}); // a move adds no length
    open.lineTo({10, 12});
    // The expected lengths are 5 + 2 for the two lines, 30 for the 10 × 5 perimeter, a quarter of
    // a radius-10 circle clockwise and three quarters, 15π, counter-clockwise; the 40 × 20 rounded
    // rect loses 120 − 40 of straight edge and gains one full circle of radius 5.
    const Case cases[] = {
        {"two lines", open, 7, 1e-9},
        {"a closed rect", Path::rect({0, 0, 10, 5}), 30, 1e-9},
        {"a circle", Path::ellipse({0, 0, 20, 20}), 2 * pi * 10, 0.01},
        {"a clockwise quarter arc", Path::arc({0, 0}, 10, 0, pi / 2, ArcDirection::clockwise), pi * 5, 0.01},
        {"the long way round", Path::arc({0, 0}, 10, 0, pi / 2, ArcDirection::counterClockwise), pi * 15, 0.02},
        {"a rounded rect", Path::roundedRect({0, 0, 40, 20}, 5), 120 - 40 + 2 * pi * 5, 0.02},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.path.length(), c.length, c.tolerance) << c.name;
}

TEST(Path, ArcsRunInTheirDirectionOnScreen)
{
    // Clockwise on screen (y down): from the right-hand point to the bottom one.
    Path clockwise = Path::arc({50, 50}, 10, 0, pi / 2, ArcDirection::clockwise);
    expectPoint(clockwise.elements().front().points[0], {60, 50});
    expectPoint(clockwise.currentPoint(), {50, 60});
    // A clockwise arc from angle 0 to π/2 sweeps only the lower right quarter, so its box never
    // rises above the centre's y.
    EXPECT_NEAR(clockwise.boundingBox().minY(), 50, 1e-9);

    Path counter = Path::arc({50, 50}, 10, 0, pi / 2, ArcDirection::counterClockwise);
    expectPoint(counter.currentPoint(), {50, 60});
    EXPECT_NEAR(counter.boundingBox().minY(), 40, 1e-9); // through the top of the circle

    Path joined;
    joined.moveTo({0, 0});
    joined.addArc({50, 50}, 10, pi, 2 * pi, ArcDirection::clockwise);
    // When a current point exists, addArc first draws a line to the arc's start, here the angle-π
    // point (40, 50).
    EXPECT_EQ(joined.elements()[1].type, Path::ElementType::lineTo); // a line to the arc's start
    expectPoint(joined.elements()[1].points[0], {40, 50});
}

TEST(Path, RoundedRectsKeepTheirRadiusWithinHalfTheShorterSide)
{
    // A radius of 50 is clamped to 10, half the 20-point height, so the straight parts total 2 ×
    // (100 − 20) = 160 and the two ends make one circle.
    Path capsule = Path::roundedRect({0, 0, 100, 20}, 50);
    EXPECT_NEAR(capsule.length(), 160 + 2 * pi * 10, 0.05);
    Rect box = capsule.boundingBox();
    EXPECT_NEAR(box.width(), 100, 1e-9);
    EXPECT_NEAR(box.height(), 20, 1e-9);
    EXPECT_EQ(Path::roundedRect({0, 0, 10, 10}, 0), Path::rect({0, 0, 10, 10}));
}

TEST(Path, TrimmingKeepsThePartBetweenTwoFractionsOfTheLength)
{
    Path line;
    line.moveTo({0, 0});
    line.lineTo({100, 0});
    Path middle = line.trimmed(0.25, 0.5);
    ASSERT_EQ(middle.elements().size(), 2u);
    expectPoint(middle.elements()[0].points[0], {25, 0});
    expectPoint(middle.elements()[1].points[0], {50, 0});

    Path square = Path::rect({0, 0, 10, 10});
    EXPECT_EQ(square.trimmed(0, 1), square);
    EXPECT_TRUE(square.trimmed(0.6, 0.6).isEmpty());
    EXPECT_TRUE(square.trimmed(0.7, 0.2).isEmpty());
    // Half of the outline, from the top-left corner: across the top and down the right side.
    Path half = square.trimmed(0, 0.5);
    // The square's outline is 40 long, so half is 20: the top edge and the right side, ending at
    // (10, 10).
    EXPECT_NEAR(half.length(), 20, 1e-9);
    expectPoint(half.currentPoint(), {10, 10});
    // The last quarter runs back up the left side, the segment that closes the square.
    Path last = square.trimmed(0.75, 1);
    expectPoint(last.elements().front().points[0], {0, 10});
    expectPoint(endOf(last.elements().back()), {0, 0});
}

TEST(Path, TrimmedCurvesStayOnTheCurve)
{
    Path circle = Path::ellipse({-10, -10, 20, 20});
    Path quarter = circle.trimmed(0, 0.25);
    // A quarter of a radius-10 circle is 5π, and 0.1 to 0.2 is a tenth of 20π, which is 2π; each
    // kept end point lies within 0.01 of the circle.
    EXPECT_NEAR(quarter.length(), pi * 5, 0.01);
    Path inner = circle.trimmed(0.1, 0.2);
    for (const auto& e : inner.elements()) {
        Point p = endOf(e);
        EXPECT_NEAR(std::hypot(p.x, p.y), 10, 0.01);
    }
    EXPECT_NEAR(inner.length(), 2 * pi, 0.01);
}

TEST(Path, ApplyingATransformMovesEveryPoint)
{
    // The expected box {5, 0, 20, 10} shows that x is scaled by 2 and then shifted by 5.
    Path moved = Path::rect({0, 0, 10, 10}).applying(AffineTransform::translation(5, 0).scaledBy(2, 1));
    Rect box = moved.boundingBox();
    EXPECT_EQ(box, (Rect{5, 0, 20, 10}));
}

} // namespace
} // namespace kit
