/*
 * Pins down AffineTransform composition order, translatedBy acting in the transform's own space,
 * the bounds of a rotated rect, inversion, and Rect::integral snapping to a scale's pixel grid.
 * Points are compared with a 1e-9 tolerance.
 */
#include "kit/graphics/Geometry.h"

#include <gtest/gtest.h>

#include <numbers>

namespace kit {
namespace {

void expectNear(Point a, Point b)
{
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST(AffineTransform, ConcatenationAppliesTheLeftTransformFirst)
{
    auto scale = AffineTransform::scale(2, 2);
    auto move = AffineTransform::translation(10, 0);
    // Scale then move gives (1,1) to (2,2) to (12,2); move then scale gives (11,1) to (22,2).
    expectNear(scale.concatenating(move).apply(Point{1, 1}), Point{12, 2});
    expectNear(move.concatenating(scale).apply(Point{1, 1}), Point{22, 2});
}

TEST(AffineTransform, TranslatedByHappensBeforeTheTransform)
{
    // As the platform's CGAffineTransformTranslate: the translation is in the transform's own space.
    auto t = AffineTransform::rotation(std::numbers::pi / 2).translatedBy(10, 0);
    // The rotation by a quarter turn maps the pre-rotation offset (10,0) to (0,10).
    expectNear(t.apply(Point{0, 0}), Point{0, 10});
}

TEST(AffineTransform, BoundingBoxOfARotatedRect)
{
    auto r = AffineTransform::rotation(std::numbers::pi / 2).apply(Rect{0, 0, 1920, 1080});
    EXPECT_NEAR(r.width(), 1080, 1e-9);
    EXPECT_NEAR(r.height(), 1920, 1e-9);
    // A quarter turn sends (x,y) to (-y,x), so the corner (0,1080) lands at (-1080,0), the new
    // minimum x.
    EXPECT_NEAR(r.minX(), -1080, 1e-9);
}

TEST(AffineTransform, InverseUndoes)
{
    auto t = AffineTransform::scale(3, 2).concatenating(AffineTransform::translation(5, -7));
    expectNear(t.inverted().apply(t.apply(Point{4, 9})), Point{4, 9});
}

TEST(Rect, IntegralSnapsOutwardToThePixelGrid)
{
    // At scale 2 the grid is half points: the origin floors to (0,0), maxX 10.3 ceils to 10.5 and
    // maxY 5.4 to 5.5.
    EXPECT_EQ((Rect{0.2, 0.4, 10.1, 5}.integral(2)), (Rect{0, 0, 10.5, 5.5}));
}

} // namespace
} // namespace kit
