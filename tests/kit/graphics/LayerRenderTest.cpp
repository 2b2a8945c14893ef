/*
 * Renders layer trees with drawTree and probes pixels of the resulting QImage. The probes cover
 * corner rounding, masking, borders, shadows, group opacity, hiding, contents gravity and tint,
 * interface style inheritance, transforms about the anchor point, flipped geometry, animations and
 * ShapeLayer stroking. From the calls, drawTree's optional arguments are a scale, a time and an
 * interface style, in that order; with no scale, probes use point coordinates. CountingLayer and
 * ScrolledTile check that a rounded, clipping tile's content is drawn once and reused while
 * unchanged, and drawn again when anything visible in it changes.
 */
#include "kit/graphics/Layer.h"

#include "LayerTestSupport.h"

#include "kit/graphics/ShapeLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

namespace kit {
namespace {

using testing::alphaAt;
using testing::colourAt;
using testing::drawTree;
using testing::layerWithFrame;
using testing::solidImage;

const Color red = Color::rgba(1, 0, 0);
const Color blue = Color::rgba(0, 0, 1);

void expectColour(const QImage& image, int x, int y, Rgba expected, double tolerance = 0.02)
{
    Rgba c = colourAt(image, x, y);
    EXPECT_NEAR(c.alpha, expected.alpha, tolerance) << "alpha at " << x << "," << y;
    // Colour is skipped where either pixel is clear, since a clear pixel has no meaningful colour.
    if (expected.alpha > 0 && c.alpha > 0) {
        EXPECT_NEAR(c.red, expected.red, tolerance) << "red at " << x << "," << y;
        EXPECT_NEAR(c.green, expected.green, tolerance) << "green at " << x << "," << y;
        EXPECT_NEAR(c.blue, expected.blue, tolerance) << "blue at " << x << "," << y;
    }
}

const Rgba clearPixel{0, 0, 0, 0};
const Rgba redPixel{1, 0, 0, 1};
const Rgba bluePixel{0, 0, 1, 1};

TEST(LayerRendering, CornerRadiusRoundsOnlyTheMaskedCorners)
{
    auto layer = layerWithFrame({0, 0, 40, 40}, red);
    layer->setCornerRadius(10);
    QImage all = drawTree(*layer, {40, 40});
    expectColour(all, 1, 1, clearPixel);
    expectColour(all, 38, 38, clearPixel);
    expectColour(all, 20, 0, redPixel);
    expectColour(all, 20, 20, redPixel);

    // With only the two top corners masked, the bottom ones stay square.
    layer->setMaskedCorners(minXMinYCorner | maxXMinYCorner);
    QImage top = drawTree(*layer, {40, 40});
    expectColour(top, 1, 1, clearPixel);
    expectColour(top, 38, 1, clearPixel);
    expectColour(top, 1, 38, redPixel);
    expectColour(top, 38, 38, redPixel);
}

TEST(LayerRendering, ContinuousCornersEaseInFurtherAlongTheEdges)
{
    auto layer = layerWithFrame({0, 0, 100, 100}, red);
    layer->setCornerRadius(20);
    QImage circular = drawTree(*layer, {100, 100});
    layer->setCornerCurve(CornerCurve::continuous);
    QImage continuous = drawTree(*layer, {100, 100});
    // Past where a circular corner meets the top edge, a continuous one is still curving away from it.
    auto topRowCoverage = [](const QImage& image, int from, int to) {
        double sum = 0;
        for (int x = from; x < to; ++x)
            sum += alphaAt(image, x, 0);
        return sum;
    };
    // A circular 20-point corner is straight from x 20 on, so each of columns 20 to 31 is fully
    // covered and the sum is 12; a continuous corner is still curving there and sums to less.
    EXPECT_NEAR(topRowCoverage(circular, 20, 32), 12, 0.1);
    EXPECT_LT(topRowCoverage(continuous, 20, 32), 11.7);
    expectColour(continuous, 50, 0, redPixel);
    expectColour(continuous, 1, 1, clearPixel);
}

TEST(LayerRendering, MasksToBoundsClipsSublayersToTheRoundedBounds)
{
    auto parent = layerWithFrame({0, 0, 40, 40});
    parent->setCornerRadius(20);
    // The sublayer overflows the parent by 10 points on every side.
    parent->addSublayer(layerWithFrame({-10, -10, 60, 60}, blue));
    QImage unclipped = drawTree(*parent, {40, 40});
    // Without masksToBounds, the rounded corner does not hide the sublayer.
    expectColour(unclipped, 2, 2, bluePixel);

    parent->setMasksToBounds(true);
    QImage clipped = drawTree(*parent, {40, 40});
    expectColour(clipped, 2, 2, clearPixel);
    expectColour(clipped, 20, 20, bluePixel);
    // (20,0) sits on the circle's top edge, so the 0.5 tolerance admits its antialiased coverage.
    expectColour(clipped, 20, 0, bluePixel, 0.5);
    // The circle's edge is antialiased, not cut along the pixel grid.
    int partial = 0;
    for (int x = 0; x < 20; ++x) {
        double a = alphaAt(clipped, x, 6);
        // Counts pixels on row 6 that are only partly covered, which a hard pixel-grid cut would
        // not produce.
        partial += a > 0.1 && a < 0.9;
    }
    EXPECT_GE(partial, 1);
}

TEST(LayerRendering, TheBorderIsDrawnInsideTheBoundsOverTheSublayers)
{
    auto layer = layerWithFrame({0, 0, 20, 20}, Color::white());
    layer->setBorderWidth(2);
    layer->setBorderColor(blue);
    layer->addSublayer(layerWithFrame({0, 0, 10, 20}, red));
    QImage image = drawTree(*layer, {20, 20});
    // The 2-point border fills columns 0 and 1 over the red sublayer; column 2 shows the sublayer.
    expectColour(image, 0, 10, bluePixel);
    expectColour(image, 1, 10, bluePixel);
    expectColour(image, 2, 10, redPixel);
    expectColour(image, 12, 10, {1, 1, 1, 1});
    expectColour(image, 19, 19, bluePixel);
}

TEST(LayerRendering, AShadowSpreadsOutsideTheShapeAndFadesWithDistance)
{
    auto root = layerWithFrame({0, 0, 80, 80});
    auto card = layerWithFrame({30, 30, 20, 20}, Color::white());
    card->setShadowOpacity(1);
    card->setShadowRadius(4);
    card->setShadowOffset({0, 6});
    root->addSublayer(card);
    QImage image = drawTree(*root, {80, 80});

    // The card's left edge is at x 30, so the probes lie 1, 5 and 16 points outside it.
    double near = alphaAt(image, 29, 40), middle = alphaAt(image, 25, 40), far = alphaAt(image, 14, 40);
    EXPECT_GT(near, 0.2);
    EXPECT_GT(near, middle);
    EXPECT_GT(middle, far);
    EXPECT_LT(far, 0.01);
    // The offset moves it down: more shadow below the card than above it.
    EXPECT_GT(alphaAt(image, 40, 54), alphaAt(image, 40, 26) + 0.2);
    expectColour(image, 40, 40, {1, 1, 1, 1}); // the card covers its own shadow
    // The shadow colour is black.
    EXPECT_EQ(colourAt(image, 40, 54).red, 0); // black

    QImage again = drawTree(*root, {80, 80});
    // A second render must be identical, so nothing carries over between draws.
    EXPECT_EQ(again, image);
}

TEST(LayerRendering, WithoutABackgroundTheShadowFollowsWhatTheLayerDraws)
{
    auto root = layerWithFrame({0, 0, 80, 80});
    auto holder = layerWithFrame({20, 20, 40, 40}); // draws nothing itself
    holder->setShadowOpacity(1);
    holder->setShadowRadius(2);
    holder->setShadowOffset({0, 0});
    holder->addSublayer(layerWithFrame({0, 0, 10, 40}, red)); // only its left strip is drawn
    root->addSublayer(holder);
    QImage image = drawTree(*root, {80, 80});

    // The strip spans x 20 to 30 on the root, so x 19 and 31 lie just outside it, while x 45 is
    // inside the holder but far from any ink.
    EXPECT_GT(alphaAt(image, 19, 40), 0.2);  // left of the strip
    EXPECT_GT(alphaAt(image, 31, 40), 0.2);  // right of the strip, inside the holder's bounds
    EXPECT_LT(alphaAt(image, 45, 40), 0.01); // no shadow where nothing is drawn
    expectColour(image, 25, 40, redPixel);
}

TEST(LayerRendering, TreesDrawnOnTwoThreadsAtOnceGetTheSameShadows)
{
    // The movie export draws its own tree on its own thread while the window draws on the main thread.
    auto makeTree = [] {
        auto root = layerWithFrame({0, 0, 60, 60});
        for (int i = 0; i < 6; ++i) {
            auto card = layerWithFrame({5.0 + i * 2, 5.0 + i * 3, 30, 20}, Color::white());
            card->setCornerRadius(i);
            card->setShadowOpacity(0.5);
            card->setShadowRadius(1 + i % 3);
            root->addSublayer(card);
        }
        return root;
    };
    // Two separate trees with the same content are each drawn 20 times, one per thread, and every
    // result must match the single-threaded reference.
    auto first = makeTree(), second = makeTree();
    QImage expected = drawTree(*first, {60, 60}, 2);
    std::vector<QImage> drawn(2);
    std::thread other([&] {
        for (int i = 0; i < 20; ++i)
            drawn[1] = drawTree(*second, {60, 60}, 2);
    });
    for (int i = 0; i < 20; ++i)
        drawn[0] = drawTree(*first, {60, 60}, 2);
    other.join();
    EXPECT_EQ(drawn[0], expected);
    EXPECT_EQ(drawn[1], expected);
}

TEST(LayerRendering, ATranslucentLayerIsCompositedAsOneGroup)
{
    auto group = layerWithFrame({0, 0, 30, 10});
    group->setOpacity(0.5);
    group->addSublayer(layerWithFrame({0, 0, 20, 10}, red));
    group->addSublayer(layerWithFrame({10, 0, 20, 10}, red));
    // The sublayers are composited first and then faded as one, so where they overlap (x 10 to 20)
    // alpha stays 0.5 rather than 0.5 + 0.5 * 0.5 = 0.75.
    QImage image = drawTree(*group, {30, 10});
    EXPECT_NEAR(alphaAt(image, 5, 5), 0.5, 0.02);
    EXPECT_NEAR(alphaAt(image, 15, 5), 0.5, 0.02); // the overlap does not show through
    EXPECT_NEAR(alphaAt(image, 25, 5), 0.5, 0.02);

    auto single = layerWithFrame({0, 0, 10, 10}, red);
    single->setOpacity(0.25);
    EXPECT_NEAR(alphaAt(drawTree(*single, {10, 10}), 5, 5), 0.25, 0.02);
}

TEST(LayerRendering, HiddenLayersDrawNothingAndHideTheirSublayers)
{
    auto root = layerWithFrame({0, 0, 10, 10});
    auto hidden = layerWithFrame({0, 0, 10, 10}, red);
    hidden->addSublayer(layerWithFrame({0, 0, 10, 10}, blue));
    hidden->setHidden(true);
    root->addSublayer(hidden);
    QImage image = drawTree(*root, {10, 10});
    // Probes x 0, 3, 6 and 9 along the middle row.
    for (int x = 0; x < 10; x += 3)
        expectColour(image, x, 5, clearPixel);
}

struct GravityCase {
    const char* name;
    ContentsGravity gravity;
    std::vector<std::pair<QPoint, Rgba>> probes;
};

TEST(LayerRendering, ContentsGravityPlacesTheImage)
{
    // A 20 x 10 point image (at scale 2) in 40 x 40 points.
    Image image = solidImage({20, 10}, {1, 0, 0, 1}, 2);
    // The image is 40 by 20 pixels. Aspect fit scales it to 40 by 20 points at y 10 to 30. Centre
    // leaves it 20 by 10 at x 10 to 30, y 15 to 25. Top puts it at x 10 to 30, y 0 to 10. Right
    // puts it at x 20 to 40, y 15 to 25. Resize and aspect fill cover the whole layer.
    const GravityCase cases[] = {
        {"resize", ContentsGravity::resize, {{{1, 1}, redPixel}, {{38, 38}, redPixel}}},
        {"aspect fit", ContentsGravity::resizeAspect,
         {{{1, 9}, clearPixel}, {{1, 11}, redPixel}, {{38, 28}, redPixel}, {{20, 31}, clearPixel}}},
        {"aspect fill", ContentsGravity::resizeAspectFill, {{{1, 1}, redPixel}, {{38, 38}, redPixel}}},
        {"centre", ContentsGravity::center,
         {{{9, 20}, clearPixel}, {{11, 16}, redPixel}, {{28, 24}, redPixel}, {{20, 26}, clearPixel}}},
        {"top", ContentsGravity::top, {{{20, 1}, redPixel}, {{20, 11}, clearPixel}, {{5, 1}, clearPixel}}},
        {"right", ContentsGravity::right, {{{38, 20}, redPixel}, {{18, 20}, clearPixel}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = layerWithFrame({0, 0, 40, 40});
        layer->setContents(image);
        layer->setContentsGravity(c.gravity);
        QImage drawn = drawTree(*layer, {40, 40});
        for (const auto& [at, expected] : c.probes)
            expectColour(drawn, at.x(), at.y(), expected);
    }
}

TEST(LayerRendering, ContentsAreSharpAtTheDeviceScaleAndTemplatesTakeTheTint)
{
    // A 4-point template image drawn into 8 points at scale 3 is 24 by 24 pixels.
    Image mask = solidImage({4, 4}, {0.2, 0.9, 0.1, 1}, 1, ImageRenderingMode::alwaysTemplate);
    auto layer = layerWithFrame({0, 0, 8, 8});
    layer->setContents(mask);
    QImage untinted = drawTree(*layer, {8, 8}, 3);
    // Without a tint, even a template image shows its own colours.
    expectColour(untinted, 12, 12, {0.2, 0.9, 0.1, 1});
    layer->setContentsTint(blue);
    QImage tinted = drawTree(*layer, {8, 8}, 3);
    ASSERT_EQ(tinted.width(), 24);
    expectColour(tinted, 0, 0, bluePixel);
    expectColour(tinted, 23, 23, bluePixel);
}

TEST(LayerRendering, DynamicColoursFollowTheNearestInterfaceStyle)
{
    Color dynamic = Color::dynamic({1, 0, 0, 1}, {0, 0, 1, 1});
    auto root = layerWithFrame({0, 0, 20, 10});
    auto plain = layerWithFrame({0, 0, 10, 10}, dynamic);
    auto overridden = layerWithFrame({10, 0, 10, 10});
    overridden->setInterfaceStyle(InterfaceStyle::light);
    overridden->addSublayer(layerWithFrame({0, 0, 10, 10}, dynamic));
    root->addSublayer(plain);
    root->addSublayer(overridden);

    // The overridden layer's light style reaches its sublayer, while the rest takes the dark style
    // passed to drawTree.
    QImage dark = drawTree(*root, {20, 10}, 1, 0, InterfaceStyle::dark);
    expectColour(dark, 5, 5, bluePixel);
    expectColour(dark, 15, 5, redPixel); // inherited from the light superlayer
    QImage light = drawTree(*root, {20, 10}, 1, 0, InterfaceStyle::light);
    expectColour(light, 5, 5, redPixel);
}

TEST(LayerRendering, TransformsTurnAboutTheAnchorPoint)
{
    auto root = layerWithFrame({0, 0, 40, 40});
    auto bar = layerWithFrame({10, 18, 20, 4}, red); // a horizontal bar through the centre
    // The quarter turn is about the bar's centre, (20,20), so it stands upright from y 10 to 30 at
    // x 18 to 22.
    bar->setTransform(AffineTransform::rotation(std::acos(-1.0) / 2));
    root->addSublayer(bar);
    QImage image = drawTree(*root, {40, 40});
    expectColour(image, 20, 12, redPixel); // now vertical
    expectColour(image, 12, 20, clearPixel);
}

TEST(LayerRendering, AFlippedLayerPutsTheOverlayOffTheBottomLeftUpright)
{
    // The movie export's tree: a parent with the origin at the bottom left and an overlay whose contents
    // switch at hole-end times; the image's own top stays at the top.
    QImage twoTone(10, 10, QImage::Format_ARGB32_Premultiplied);
    twoTone.fill(Qt::red);
    for (int y = 5; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            twoTone.setPixelColor(x, y, Qt::blue);
    // first is red on its top half and blue below; second is all green.
    Image first = detail::makeImage(twoTone, 1), second = solidImage({10, 10}, {0, 1, 0, 1});

    auto parent = layerWithFrame({0, 0, 40, 80});
    parent->setGeometryFlipped(true);
    auto overlay = layerWithFrame({0, 0, 20, 20}); // at the bottom left of the picture
    overlay->setContentsGravity(ContentsGravity::resizeAspect);
    auto frames = KeyframeAnimation::make("contents");
    // With discrete mode and a duration of 10, key time 0.5 switches to the second image at 5
    // seconds.
    frames->values = {first, second, second};
    frames->keyTimes = {0, 0.5, 2};
    frames->beginTime = animationBeginTimeAtZero;
    frames->duration = 10;
    frames->fillMode = FillMode::forwards;
    frames->removedOnCompletion = false;
    frames->calculationMode = CalculationMode::discrete;
    // The forwards fill, with removal off, keeps the last value after the animation ends, as the
    // probe at time 60 shows.
    overlay->addAnimation(frames, "");
    parent->addSublayer(overlay);

    // Flipped, the overlay's frame at y 0 covers the bottom 20 points (pixels 60 to 80), and the
    // image stays upright: red above, blue below.
    QImage early = drawTree(*parent, {40, 80}, 1, 4.9);
    expectColour(early, 10, 62, redPixel);
    expectColour(early, 10, 78, bluePixel);
    expectColour(early, 10, 50, clearPixel);
    QImage late = drawTree(*parent, {40, 80}, 1, 5);
    expectColour(late, 10, 62, {0, 1, 0, 1});
    QImage after = drawTree(*parent, {40, 80}, 1, 60);
    expectColour(after, 10, 70, {0, 1, 0, 1});

    overlay->setFrame({0, 60, 20, 20}); // its y counted from the bottom puts it at the top of the picture
    QImage top = drawTree(*parent, {40, 80}, 1, 0);
    // The overlay now covers picture rows 0 to 20, red on top.
    expectColour(top, 10, 2, redPixel);
    expectColour(top, 10, 18, bluePixel);
    expectColour(top, 10, 62, clearPixel);
}

TEST(LayerRendering, AnimatedValuesAreDrawnAtTheContextsTime)
{
    auto layer = layerWithFrame({0, 0, 10, 10}, red);
    auto fade = BasicAnimation::make("opacity");
    fade->fromValue = 0.0;
    fade->toValue = 1.0;
    fade->duration = 0.2;
    fade->beginTime = 50;
    layer->addAnimation(fade, "fade");
    // The fade runs from 50 to 50.2, so at 50.1 it is halfway, giving 0.5; by 60 it has ended and
    // opacity 1 shows.
    EXPECT_NEAR(alphaAt(drawTree(*layer, {10, 10}, 1, 50.1), 5, 5), 0.5, 0.02);
    EXPECT_NEAR(alphaAt(drawTree(*layer, {10, 10}, 1, 60), 5, 5), 1, 0.02);
}

TEST(LayerRendering, RenderImageDrawsTheLayerAloneAtItsBoundsSize)
{
    auto layer = layerWithFrame({500, 500, 100, 50}, red);
    layer->setTransform(AffineTransform::scale(0.5, 0.5)); // not part of the image
    layer->setCornerRadius(10);
    // Only the bounds count: 100 by 50 points at scale 3 is 300 by 150 pixels, whatever the
    // frame's origin or the transform.
    Image image = layer->renderImage(3, 0);
    EXPECT_EQ(image.pixelWidth(), 300);
    EXPECT_EQ(image.pixelHeight(), 150);
    EXPECT_DOUBLE_EQ(image.scale(), 3);
    EXPECT_EQ(image.pixel(150, 75), redPixel);
    EXPECT_EQ(image.pixel(1, 1).alpha, 0);

    layer->setBounds({0, 0, 0, 50});
    // Zero-width bounds give the empty image.
    EXPECT_TRUE(layer->renderImage(3, 0).isEmpty());
}

// A layer that counts how often its content is drawn; the content is a blue square over its bounds.
class CountingLayer : public Layer {
public:
    static std::shared_ptr<CountingLayer> make(Rect frame)
    {
        auto layer = std::shared_ptr<CountingLayer>(new CountingLayer());
        layer->setFrame(frame);
        return layer;
    }
    // Mutable so the const drawContent can count.
    mutable int draws = 0;

protected:
    void drawContent(QPainter& painter, const RenderContext&) const override
    {
        ++draws;
        painter.fillRect(QRectF(0, 0, bounds().width(), bounds().height()), Qt::blue);
    }
    int contentDrawCount(double) const override { return 1; }
    Rect contentDrawBounds(double) const override { return bounds(); }
};

// A page that scrolls (its bounds' origin moves) with a rounded, clipping tile on it, as a grid holds its tiles.
struct ScrolledTile {
    std::shared_ptr<Layer> page = layerWithFrame({0, 0, 40, 40});
    std::shared_ptr<Layer> tile = layerWithFrame({10, 10, 20, 20}, red);
    // The content covers the tile's lower half, y 10 to 20.
    std::shared_ptr<CountingLayer> content = CountingLayer::make({0, 10, 20, 10});

    ScrolledTile()
    {
        tile->setCornerRadius(4);
        tile->setMasksToBounds(true);
        tile->addSublayer(content);
        page->addSublayer(tile);
    }
    // Moving the bounds origin down by y shifts every sublayer up by y points.
    void scrollTo(double y) { page->setBounds({0, y, 40, 40}); }
};

TEST(LayerRendering, AnUnchangedRoundedClipIsDrawnOnceAndMovedByWholePixels)
{
    ScrolledTile grid;
    QImage first = drawTree(*grid.page, {40, 40}, 2);
    grid.scrollTo(5);
    QImage scrolled = drawTree(*grid.page, {40, 40}, 2);
    // The content is drawn once across both renders: the clipped tile is reused after the scroll.
    EXPECT_EQ(grid.content->draws, 1);
    // The tile's top left corner moved from (20, 20) to (20, 10) pixels, and looks the same there.
    EXPECT_EQ(scrolled.copy(20, 10, 40, 40), first.copy(20, 20, 40, 40));
    // Pixel (40,20) is tile point (10,5), red background; pixel (40,40) is tile point (10,15), the
    // blue content.
    expectColour(scrolled, 40, 20, redPixel);
    expectColour(scrolled, 40, 40, bluePixel);
    expectColour(scrolled, 20, 10, clearPixel);
}

TEST(LayerRendering, ARoundedClipIsDrawnAgainWhenAnythingThatShowsInItChanges)
{
    Color dynamic = Color::dynamic({1, 0, 0, 1}, {0, 1, 0, 1});
    struct Case {
        const char* change;
        std::function<void(ScrolledTile&)> apply;
        InterfaceStyle style;
        Rgba topHalf;
    } cases[] = {
        {"the style", [](ScrolledTile&) {}, InterfaceStyle::dark, {0, 1, 0, 1}},
        {"a sublayer added", [](ScrolledTile& t) { t.content->addSublayer(layerWithFrame({0, -10, 20, 10}, blue)); },
         InterfaceStyle::light, bluePixel},
        {"a sublayer's property", [](ScrolledTile& t) { t.content->setFrame({0, 0, 20, 20}); }, InterfaceStyle::light,
         bluePixel},
        {"a redraw asked for", [](ScrolledTile& t) { t.content->setNeedsDisplay(); }, InterfaceStyle::light, redPixel},
        {"a move by part of a pixel", [](ScrolledTile& t) { t.scrollTo(0.25); }, InterfaceStyle::light, redPixel},
    };
    // Each case renders, applies its change and renders again; the content must be drawn a second
    // time.
    for (const auto& c : cases) {
        ScrolledTile grid;
        grid.tile->setBackgroundColor(dynamic);
        drawTree(*grid.page, {40, 40}, 2);
        c.apply(grid);
        QImage changed = drawTree(*grid.page, {40, 40}, 2, 0, c.style);
        EXPECT_EQ(grid.content->draws, 2) << c.change;
        SCOPED_TRACE(c.change);
        // Pixel (40,26) is tile y 3 (3.25 after the quarter-point scroll). It shows green in dark
        // style, blue under the added sublayer or the enlarged content, and red otherwise.
        expectColour(changed, 40, 26, c.topHalf);
        expectColour(changed, 40, 50, bluePixel);
    }
}

TEST(LayerRendering, ATileFirstSeenInPartIsWholeWhenScrolledIntoView)
{
    ScrolledTile grid;
    // The tile's page position is now y 35 to 55, so only y 35 to 40 is visible.
    grid.scrollTo(-25); // only the tile's top five points are on the page
    drawTree(*grid.page, {40, 40}, 2);
    grid.scrollTo(0);
    QImage shown = drawTree(*grid.page, {40, 40}, 2);
    EXPECT_EQ(grid.content->draws, 1);
    expectColour(shown, 40, 22, redPixel);
    expectColour(shown, 40, 50, bluePixel);
    // Pixel (30,58) is tile point (5,19), near the content's bottom, so the part never seen before
    // must be there too.
    expectColour(shown, 30, 58, bluePixel);
}

TEST(LayerRendering, ARoundedClipSoftensItsBackgroundsCornersOnceLikeARoundedLayerWithoutSublayers)
{
    auto plain = layerWithFrame({0, 0, 20, 20}, red);
    plain->setCornerRadius(8);
    auto clipping = layerWithFrame({0, 0, 20, 20}, red);
    clipping->setCornerRadius(8);
    clipping->setMasksToBounds(true);
    clipping->addSublayer(CountingLayer::make({0, 15, 20, 5}));
    // At scale 3 the clipped layer's corner edges must match the plain rounded layer's, so they
    // are not softened twice by both the background rounding and the clip.
    QImage expected = drawTree(*plain, {20, 20}, 3), clipped = drawTree(*clipping, {20, 20}, 3);
    int differing = 0; // over the top corners, where nothing but the background shows
    for (int y = 0; y < expected.height() / 2; ++y)
        for (int x = 0; x < expected.width(); ++x)
            differing += std::abs(alphaAt(clipped, x, y) - alphaAt(expected, x, y)) > 0.01;
    EXPECT_EQ(differing, 0);
}

TEST(LayerRendering, AnAnimationUnderARoundedClipIsDrawnAtEveryTime)
{
    ScrolledTile grid;
    auto fade = BasicAnimation::make("opacity");
    fade->fromValue = 0.0;
    fade->toValue = 1.0;
    fade->duration = 1;
    fade->beginTime = 10;
    grid.content->addAnimation(fade, "fade");
    QImage early = drawTree(*grid.page, {40, 40}, 2, 10.25), late = drawTree(*grid.page, {40, 40}, 2, 10.75);
    // The blue content at opacity 0.25 over the red tile gives red 0.75 and blue 0.25; at 0.75 the
    // proportions swap.
    expectColour(early, 40, 50, {0.75, 0, 0.25, 1}, 0.03);
    expectColour(late, 40, 50, {0.25, 0, 0.75, 1}, 0.03);
}

TEST(ShapeLayerRendering, FillsTheWholePathAndStrokesOnlyBetweenStartAndEnd)
{
    auto shape = ShapeLayer::make();
    shape->setFrame({0, 0, 40, 20});
    Path line;
    line.moveTo({0, 5});
    line.lineTo({40, 5});
    shape->setPath(line);
    shape->setFillColor(Color::clear());
    shape->setStrokeColor(red);
    shape->setLineWidth(4);
    // Stroke end 0.5 of the 40-point line strokes only x 0 to 20.
    shape->setStrokeEnd(0.5);
    QImage half = drawTree(*shape, {40, 20});
    expectColour(half, 10, 5, redPixel);
    expectColour(half, 30, 5, clearPixel);

    auto grow = BasicAnimation::make("strokeEnd");
    grow->fromValue = 0.0;
    grow->toValue = 1.0;
    grow->duration = 1;
    // The animation starts at time zero and lasts 1, so at 0.25 the stroke reaches 10 points.
    grow->beginTime = animationBeginTimeAtZero;
    shape->addAnimation(grow, "grow");
    QImage quarter = drawTree(*shape, {40, 20}, 1, 0.25);
    expectColour(quarter, 5, 5, redPixel);
    expectColour(quarter, 15, 5, clearPixel);

    shape->removeAllAnimations();
    shape->setStrokeEnd(1);
    // A 4-on, 4-off pattern is red at x 0 to 4, clear at 4 to 8 and red again from 8 to 12.
    shape->setLineDashPattern({4, 4});
    QImage dashed = drawTree(*shape, {40, 20});
    expectColour(dashed, 2, 5, redPixel);
    expectColour(dashed, 6, 5, clearPixel);
    expectColour(dashed, 10, 5, redPixel);

    shape->setLineDashPattern({});
    // The rect path spans x 5 to 15 and y 10 to 18.
    shape->setPath(Path::rect({5, 10, 10, 8}));
    shape->setFillColor(blue);
    shape->setStrokeColor(Color::clear());
    QImage filled = drawTree(*shape, {40, 20});
    expectColour(filled, 10, 14, bluePixel);
    expectColour(filled, 20, 14, clearPixel);
}

TEST(ShapeLayerRendering, RoundCapsReachPastTheEndsOfAnOpenPath)
{
    auto shape = ShapeLayer::make();
    shape->setFrame({0, 0, 40, 20});
    Path line;
    line.moveTo({10, 10});
    line.lineTo({30, 10});
    shape->setPath(line);
    shape->setStrokeColor(red);
    shape->setLineWidth(8);
    // The default cap ends at x 10, leaving x 7 empty; a round cap of radius 4 reaches back to x
    // 6.
    EXPECT_LT(alphaAt(drawTree(*shape, {40, 20}), 7, 10), 0.1);
    shape->setLineCap(LineCap::round);
    expectColour(drawTree(*shape, {40, 20}), 7, 10, redPixel);
}

} // namespace
} // namespace kit
