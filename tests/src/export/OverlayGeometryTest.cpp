/*
 * Checks two functions. overlayGeometry fits a video's stored size and preferred transform into a
 * render size, then places the overlay fractions on the fitted picture. exportFrameRate picks the
 * export frame rate from a resolution index and the source's nominal rate. Each test builds one
 * geometry and compares its fields, and the layer transform's mapping of the stored frame, against
 * hand-worked numbers.
 */
#include "src/export/OverlayGeometry.h"

#include "src/export/OverlayVideoExport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvel {
namespace {

using kit::AffineTransform;
using kit::Rect;

// The stored size of a landscape phone frame; the render below is its transpose, a portrait 1080 ×
// 1920.
const kit::Size phoneVideo{1920, 1080};
const kit::Size highRender{1080, 1920};

TEST(OverlayGeometryTest, APortraitPhoneVideoFillsThe1080pRender)
{
    OverlayGeometry g = overlayGeometry(phoneVideo, {0, 1, -1, 0, 1080, 0}, highRender, {0, 0, 1, 1});
    EXPECT_TRUE(g.rotated);
    EXPECT_EQ(g.ew, 1080);
    EXPECT_EQ(g.eh, 1920);
    EXPECT_EQ(g.s, 1);
    EXPECT_EQ(g.ox, 0);
    EXPECT_EQ(g.oy, 0);
    EXPECT_EQ(g.layerTransform.apply(Rect(0, 0, 1920, 1080)), Rect(0, 0, 1080, 1920));
    // The stored top-left corner ends at the top right: a quarter turn clockwise.
    EXPECT_EQ(g.layerTransform.apply(kit::Point{0, 0}), (kit::Point{1080, 0}));
}

TEST(OverlayGeometryTest, ALandscapeVideoSitsInTheMiddleAndTheFractionsApplyToThePicture)
{
    // Worked fit: the scale is min(1080 / 1920, 1920 / 1080) = 0.5625, giving a 1080 × 607.5
    // picture that is centred vertically, so oy = (1920 − 607.5) / 2 = 656.25.
    OverlayGeometry g = overlayGeometry(phoneVideo, {}, highRender, {0.1, 0.2, 0.5, 0.25});
    EXPECT_FALSE(g.rotated);
    EXPECT_DOUBLE_EQ(g.s, 0.5625);
    EXPECT_DOUBLE_EQ(g.sw, 1080);
    EXPECT_DOUBLE_EQ(g.sh, 607.5);
    EXPECT_DOUBLE_EQ(g.ox, 0);
    EXPECT_DOUBLE_EQ(g.oy, 656.25);
    EXPECT_EQ(g.layerTransform.apply(Rect(0, 0, 1920, 1080)), Rect(0, 656.25, 1080, 607.5));
    EXPECT_DOUBLE_EQ(g.overlayFrame.x(), 108);
    // The y fraction counts from the top, while the frame's y grows from the bottom. The origin
    // therefore sits (1 − 0.2 − 0.25) × 607.5 above oy.
    EXPECT_DOUBLE_EQ(g.overlayFrame.y(), (1 - 0.2 - 0.25) * 607.5 + 656.25);
    EXPECT_DOUBLE_EQ(g.overlayFrame.width(), 540);
    EXPECT_DOUBLE_EQ(g.overlayFrame.height(), 0.25 * 607.5);
}

TEST(OverlayGeometryTest, AHalfTurnIsNotTreatedAsRotated)
{
    // A half turn keeps width and height, so the fit matches the untransformed landscape case
    // exactly.
    OverlayGeometry g = overlayGeometry(phoneVideo, {-1, 0, 0, -1, 1920, 1080}, highRender, {0, 0, 1, 1});
    EXPECT_FALSE(g.rotated);
    EXPECT_EQ(g.ew, 1920);
    EXPECT_EQ(g.eh, 1080);
    EXPECT_DOUBLE_EQ(g.oy, 656.25);
    EXPECT_EQ(g.layerTransform.apply(Rect(0, 0, 1920, 1080)), Rect(0, 656.25, 1080, 607.5));
}

TEST(OverlayGeometryTest, AnOverlayAtTheTopOfThePreviewGetsTheLargestY)
{
    OverlayGeometry g = overlayGeometry(phoneVideo, {}, highRender, {0, 0, 0.5, 0.2});
    EXPECT_DOUBLE_EQ(g.overlayFrame.y(), 0.8 * 607.5 + 656.25);
    // An overlay at fraction y 0 ends exactly at the picture's top edge, oy + sh.
    EXPECT_DOUBLE_EQ(g.overlayFrame.maxY(), g.oy + g.sh);
}

TEST(OverlayGeometryTest, FrameRateFollowsTheSourceOnlyAtTheHighestResolution)
{
    struct Case {
        int index;
        double nominal;
        int expected;
    };
    double nan = std::numeric_limits<double>::quiet_NaN(), infinity = std::numeric_limits<double>::infinity();
    // Index 0 rounds a usable rate down (59.94 → 59, 24.5 → 24). Other indices, and rates that are
    // zero, below 1, NaN, infinite or huge, all give 30.
    for (Case c : {Case{0, 59.94, 59}, Case{0, 30, 30}, Case{0, 24.5, 24}, Case{2, 59.94, 30}, Case{1, 24, 30},
                   Case{0, 0, 30}, Case{0, 0.5, 30}, Case{0, nan, 30}, Case{0, infinity, 30}, Case{0, 1e12, 30}})
        EXPECT_EQ(exportFrameRate(c.index, c.nominal), c.expected) << c.index << " " << c.nominal;
}

} // namespace
} // namespace tarvel
