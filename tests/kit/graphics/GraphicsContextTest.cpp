/*
 * Drives GraphicsContext through fills, rounded rects, clips under saveState/restoreState, image
 * drawing with alpha and tint, transforms and dynamic colours, then reads pixels back from
 * image(). Probe coordinates are device pixels, so point positions are multiplied by the context's
 * scale. expectColor compares straight-alpha channels and checks colour only where the expected
 * pixel has alpha. solidImage builds a filled image of a chosen size, scale and rendering mode for
 * use as drawing input.
 */
#include "kit/graphics/GraphicsContext.h"

#include "kit/graphics/ImageData.h"

#include <gtest/gtest.h>

#include <QImage>

namespace kit {
namespace {

const Color red = Color::rgba(1, 0, 0);
const Color blue = Color::rgba(0, 0, 1);

void expectColor(const Image& image, int x, int y, Rgba expected, double tolerance = 0.02)
{
    Rgba c = image.pixel(x, y);
    EXPECT_NEAR(c.alpha, expected.alpha, tolerance) << "alpha at " << x << "," << y;
    // Colour channels of a clear pixel carry no meaning, so they are only compared where some
    // alpha is expected.
    if (expected.alpha > 0) {
        EXPECT_NEAR(c.red, expected.red, tolerance) << "red at " << x << "," << y;
        EXPECT_NEAR(c.green, expected.green, tolerance) << "green at " << x << "," << y;
        EXPECT_NEAR(c.blue, expected.blue, tolerance) << "blue at " << x << "," << y;
    }
}

const Rgba clearPixel{0, 0, 0, 0};
const Rgba redPixel{1, 0, 0, 1};
const Rgba bluePixel{0, 0, 1, 1};

Image solidImage(Size size, double scale, Rgba color, ImageRenderingMode mode = ImageRenderingMode::automatic)
{
    GraphicsContext context(size, scale);
    context.fillRect(Rect({0, 0}, size), Color::rgba(color.red, color.green, color.blue, color.alpha));
    return context.image().withRenderingMode(mode);
}

TEST(GraphicsContext, ScaleThreeHasThreePixelsPerPointAndIsClearWhereNothingIsDrawn)
{
    GraphicsContext context({100, 50}, 3);
    context.fillRect({10, 10, 20, 20}, red);
    Image image = context.image();

    EXPECT_EQ(image.pixelWidth(), 300);
    EXPECT_EQ(image.pixelHeight(), 150);
    EXPECT_EQ(image.size(), (Size{100, 50}));
    EXPECT_EQ(image.scale(), 3);
    // The rect spans points 10 to 30, which at scale 3 is pixels 30 through 89.
    expectColor(image, 30, 30, redPixel);  // the rect's first pixel
    expectColor(image, 89, 89, redPixel);  // and its last
    expectColor(image, 90, 90, clearPixel);
    expectColor(image, 29, 29, clearPixel);
    expectColor(image, 0, 0, clearPixel);
    expectColor(image, 299, 149, clearPixel);
}

TEST(GraphicsContext, PixelSizesRoundUpAndAnEmptySizeGivesTheEmptyImage)
{
    // 100.5 * 2 = 201 exactly; 10.1 * 3 = 30.3 rounds up to 31.
    EXPECT_EQ(GraphicsContext({100.5, 10}, 2).image().pixelWidth(), 201);
    EXPECT_EQ(GraphicsContext({10.1, 10}, 3).image().pixelWidth(), 31);

    // A zero or negative dimension gives an empty image, yet the context must still accept drawing
    // calls.
    for (Size empty : {Size{0, 50}, Size{50, 0}, Size{-5, 10}}) {
        GraphicsContext context(empty, 3);
        context.fillRect({0, 0, 10, 10}, red); // still takes drawing calls
        EXPECT_TRUE(context.image().isEmpty());
        EXPECT_EQ(context.pixelWidth() * context.pixelHeight(), 0);
    }
}

TEST(GraphicsContext, AnOpaqueContextStartsBlack)
{
    GraphicsContext context({4, 4}, 1, ContextOpacity::opaque);
    EXPECT_TRUE(context.isOpaque());
    expectColor(context.image(), 2, 2, {0, 0, 0, 1});
}

TEST(GraphicsContext, RoundedRectLeavesItsCornersClear)
{
    struct Case {
        CornerCurve curve;
        unsigned corners;
    };
    for (Case c : {Case{CornerCurve::circular, allCorners}, Case{CornerCurve::continuous, allCorners},
                   Case{CornerCurve::circular, minXMinYCorner | maxXMinYCorner}}) {
        GraphicsContext context({60, 40}, 2);
        context.fillRoundedRect({0, 0, 60, 40}, 10, red, c.curve, c.corners);
        Image image = context.image();
        // At scale 2 the 60 by 40 rect is 120 by 80 pixels, so (118,1) is its top right and (1,78)
        // its bottom left.
        expectColor(image, 1, 1, clearPixel);       // top left
        expectColor(image, 118, 1, clearPixel);     // top right
        expectColor(image, 60, 40, redPixel);       // middle
        expectColor(image, 60, 0, redPixel);        // middle of the top edge
        expectColor(image, 0, 40, redPixel);        // middle of the left edge
        // Only the third case leaves the bottom corners square, so there the bottom-left probe is
        // red.
        bool bottomRounded = c.corners & minXMaxYCorner;
        expectColor(image, 1, 78, bottomRounded ? clearPixel : redPixel);
    }
}

TEST(GraphicsContext, ContinuousCornersEaseInFartherAlongTheEdge)
{
    // 22 points from the corner a circular 20-point corner is straight; a continuous one still curves away.
    auto coverage = [](CornerCurve curve) {
        GraphicsContext context({100, 100}, 1);
        context.fillRoundedRect({0, 0, 100, 100}, 20, red, curve);
        // Coverage of the pixel in column 0, row 22.
        return context.image().pixel(0, 22).alpha;
    };
    EXPECT_GT(coverage(CornerCurve::circular), 0.99);
    EXPECT_LT(coverage(CornerCurve::continuous), 0.95);
}

TEST(GraphicsContext, ClipsToARoundedRectUntilTheStateIsRestored)
{
    GraphicsContext context({40, 40}, 1);
    context.saveState();
    context.clipToRoundedRect({0, 0, 40, 40}, 20);
    context.fillRect({0, 0, 40, 40}, red);
    context.restoreState();
    context.fillRect({0, 0, 2, 2}, blue); // the clip is gone
    Image image = context.image();
    expectColor(image, 0, 0, bluePixel);
    // The radius is half the side, so the clip is a circle around (20,20) and the corner pixel
    // (39,39) lies outside it.
    expectColor(image, 39, 39, clearPixel);
    expectColor(image, 20, 20, redPixel);
}

TEST(GraphicsContext, DrawsAnImageStretchedWithAlpha)
{
    Image square = solidImage({2, 2}, 1, redPixel);
    GraphicsContext context({20, 10}, 2);
    // Each 10-point square is 20 pixels at scale 2, so the half-alpha copy covers x 0 to 19 and
    // the opaque one x 20 to 39.
    context.drawImage(square, {0, 0, 10, 10}, 0.5);
    context.drawImage(square, {10, 0, 10, 10});
    Image image = context.image();
    expectColor(image, 5, 5, {1, 0, 0, 0.5});
    expectColor(image, 35, 15, redPixel);
}

TEST(GraphicsContext, AnImageDrawnAtItsOwnSizeAndScaleKeepsEveryPixel)
{
    GraphicsContext source({10, 5}, 3);
    source.fillRect({0, 0, 10, 5}, Color::rgba(0.2, 0.4, 0.6, 0.7));
    source.drawText("18", {0, 0, 10, 5}, TextStyle{Font::systemFont(4), Color::white()});
    Image frame = source.image();

    GraphicsContext copy(frame.size(), frame.scale());
    copy.drawImage(frame, {{0, 0}, frame.size()});
    // Same size and scale map each source pixel onto one destination pixel, so the copy must be
    // exactly equal, with no resampling.
    EXPECT_EQ(copy.image(), frame);
}

TEST(GraphicsContext, AFrameOverATranslucentRoundedBackgroundStaysOpaque)
{
    GraphicsContext source({40, 20}, 2);
    source.fillRect({15, 5, 10, 10}, Color::black());
    Image frame = source.image();

    GraphicsContext tinted(frame.size(), frame.scale());
    tinted.fillRoundedRect({{0, 0}, frame.size()}, 6, Color::white().withAlphaComponent(0.35));
    tinted.drawImage(frame, {{0, 0}, frame.size()});
    Image image = tinted.image();
    expectColor(image, 0, 0, clearPixel);             // outside the rounded corner
    expectColor(image, 4, 20, {1, 1, 1, 0.35});       // the background
    // Opaque black over the 0.35 white composites to alpha 1 + 0.35 * (1 - 1) = 1, keeping the
    // frame fully black.
    expectColor(image, 40, 20, {0, 0, 0, 1});         // the frame's own pixels, fully opaque
}

TEST(GraphicsContext, TintsTemplateImagesOnly)
{
    Image shape = solidImage({4, 4}, 1, {0.2, 0.8, 0.2, 0.6});
    GraphicsContext context({8, 4}, 1);
    // Only the template image takes the blue tint, keeping its own alpha of 0.6; the plain image
    // ignores the tint.
    context.drawImage(shape.withRenderingMode(ImageRenderingMode::alwaysTemplate), {0, 0, 4, 4}, blue);
    context.drawImage(shape, {4, 0, 4, 4}, blue);
    Image image = context.image();
    expectColor(image, 1, 1, {0, 0, 1, 0.6});       // the tint with the shape's coverage
    expectColor(image, 5, 1, {0.2, 0.8, 0.2, 0.6}); // its own colours
}

TEST(GraphicsContext, TransformsComposeAsThePlatformConcatenates)
{
    GraphicsContext context({40, 10}, 1);
    context.translateBy(10, 0);
    context.concatenate(AffineTransform::scale(2, 1)); // applies before the translation
    context.fillRect({0, 0, 5, 10}, red);              // covers x 10 ..< 20
    Image image = context.image();
    expectColor(image, 9, 5, clearPixel);
    expectColor(image, 10, 5, redPixel);
    expectColor(image, 19, 5, redPixel);
    expectColor(image, 20, 5, clearPixel);
    AffineTransform t = context.currentTransform();
    // (5,0) is scaled to (10,0) and then translated to (20,0).
    EXPECT_EQ(t.apply(Point{5, 0}), (Point{20, 0}));
}

TEST(GraphicsContext, ResolvesDynamicColoursWithItsInterfaceStyle)
{
    Color dynamic = Color::dynamic({1, 0, 0, 1}, {0, 0, 1, 1});
    // The dynamic colour's first value is used in light style and its second in dark.
    for (auto [style, expected] : {std::pair{InterfaceStyle::light, redPixel}, std::pair{InterfaceStyle::dark, bluePixel}}) {
        GraphicsContext context({2, 2}, 1);
        context.setInterfaceStyle(style);
        context.fillRect({0, 0, 2, 2}, dynamic);
        expectColor(context.image(), 1, 1, expected);
    }
}

TEST(GraphicsContext, AnImageTakenEarlyIsNotChangedByLaterDrawing)
{
    GraphicsContext context({4, 4}, 1);
    context.fillRect({0, 0, 4, 4}, red);
    // image() is a snapshot: the later blue fill must not reach it.
    Image first = context.image();
    context.fillRect({0, 0, 4, 4}, blue);
    expectColor(first, 1, 1, redPixel);
    expectColor(context.image(), 1, 1, bluePixel);
}

} // namespace
} // namespace kit
