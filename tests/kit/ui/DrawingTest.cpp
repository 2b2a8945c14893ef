/*
 * Tests what views, labels, image views and blur views draw, by sampling pixels from snapshots and
 * window renders. `renderImage` gives a view's bounds at a chosen scale. `windowPixel` renders the
 * whole window and reads the pixel under a point. `near` compares colours per channel, alpha
 * included, with a small tolerance. A further test writes screenshots as PNG files into the
 * harness's home directory and reads them back.
 */
#include "kit/graphics/GraphicsContext.h"
#include "kit/testing/Harness.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PropertyAnimator.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/VisualEffectView.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kit;

namespace {

class DrawingTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();

    // The colour a window screenshot shows at a point (in points).
    Rgba windowPixel(Point p)
    {
        // The window is rendered again on every call, so each sample reflects changes made since
        // the last one.
        Image picture = window->render();
        // Points are multiplied by 3, the phone profile's scale that the screenshot test confirms
        // with a width of 390 × 3.
        return picture.pixel(static_cast<int>(p.x * 3), static_cast<int>(p.y * 3));
    }
};

bool near(const Rgba& a, const Rgba& b, double tolerance = 0.02)
{
    // Alpha is compared too, so a clear pixel never matches an opaque one of the same colour.
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

const Rgba red{1, 0, 0, 1};
const Rgba blue{0, 0, 1, 1};
const Rgba clear{0, 0, 0, 0};

Image solidImage(Size size, Color color)
{
    // At scale 1 the pixel size equals the point size: a 20×10 image has 20×10 pixels.
    GraphicsContext context(size, 1);
    context.fillRect({{0, 0}, size}, color);
    return context.image();
}

TEST_F(DrawingTest, SnapshotIsTheBoundsAtTheScreenScaleClippedByTheCornerRadius)
{
    auto card = std::make_shared<View>(Rect(20, 20, 100, 50));
    card->setBackgroundColor(Color::red());
    card->setCornerRadius(10);
    card->setClipsToBounds(true);
    auto overhang = std::make_shared<View>(Rect(80, 30, 50, 50));
    overhang->setBackgroundColor(Color::rgba(0, 0, 1));
    card->addSubview(overhang);
    root.addSubview(card);

    // 100×50 points at scale 3 give 300×150 pixels, while the image's size stays in points.
    Image snapshot = card->renderImage(Screen::main().scale());
    EXPECT_EQ(snapshot.pixelWidth(), 300);
    EXPECT_EQ(snapshot.pixelHeight(), 150);
    EXPECT_EQ(snapshot.size(), (Size{100, 50}));
    EXPECT_TRUE(near(snapshot.pixel(150, 75), red));
    EXPECT_TRUE(near(snapshot.pixel(0, 0), clear));     // outside the rounded corner
    EXPECT_TRUE(near(snapshot.pixel(299, 149), clear)); // the subview is clipped there too
    // The overhang covers x 80–130 and y 30–80 of the card, clipped at 100 and 50. Pixel (270,120)
    // is point (90,40), inside it. Pixel (299,149) is about (99.7,49.7), in the rounded corner and
    // so clear.
    EXPECT_TRUE(near(snapshot.pixel(270, 120), blue));

    // Drawn into a bitmap context of the bounds, as a snapshot helper does, it is the same picture.
    GraphicsContext context(card->bounds().size, 3);
    card->drawHierarchy(context, card->bounds());
    // `drawHierarchy` into a scale-3 context of the bounds must match the snapshot exactly.
    EXPECT_EQ(context.image(), snapshot);
}

TEST_F(DrawingTest, SnapshotIsTransparentWhereNothingIsDrawnAndEmptyForAZeroSizeView)
{
    auto plain = std::make_shared<View>(Rect(0, 0, 100, 50));
    auto corner = std::make_shared<View>(Rect(0, 0, 20, 20));
    corner->setBackgroundColor(Color::red());
    plain->addSubview(corner);
    root.addSubview(plain);
    Image snapshot = plain->renderImage(3);
    // At scale 3, pixel (30,30) is point (10,10), inside the 20×20 corner. Pixel (200,100) is
    // about (66.7,33.3), where `plain` draws no background.
    EXPECT_TRUE(near(snapshot.pixel(30, 30), red));
    EXPECT_TRUE(near(snapshot.pixel(200, 100), clear));

    auto empty = std::make_shared<View>(Rect(10, 10, 0, 0));
    root.addSubview(empty);
    // A zero-width or zero-height view yields an empty image, whether or not it is in a window.
    EXPECT_TRUE(empty->renderImage(3).isEmpty());
    auto flat = std::make_shared<View>(Rect(10, 10, 100, 0));
    EXPECT_TRUE(flat->renderImage(3).isEmpty());
}

TEST_F(DrawingTest, WindowPictureHonoursHiddenAlphaTransformAndInterfaceStyle)
{
    root.setBackgroundColor(Color::white());
    auto hidden = std::make_shared<View>(Rect(0, 0, 50, 50));
    hidden->setBackgroundColor(Color::red());
    hidden->setHidden(true);
    auto faded = std::make_shared<View>(Rect(100, 0, 50, 50));
    faded->setBackgroundColor(Color::black());
    faded->setAlpha(0.5);
    auto scaled = std::make_shared<View>(Rect(200, 0, 100, 100));
    scaled->setBackgroundColor(Color::red());
    scaled->setTransform(AffineTransform::scale(0.5, 0.5));
    auto dynamic = std::make_shared<View>(Rect(0, 200, 50, 50));
    dynamic->setBackgroundColor(Color::systemBackground());
    dynamic->setOverrideUserInterfaceStyle(InterfaceStyle::dark);
    for (const auto& view : {hidden, faded, scaled, dynamic})
        root.addSubview(view);

    // A hidden view draws nothing, so the white root shows through.
    EXPECT_TRUE(near(windowPixel({25, 25}), {1, 1, 1, 1}));
    // Black at alpha 0.5 over white blends to 0.5 grey.
    EXPECT_TRUE(near(windowPixel({125, 25}), {0.5, 0.5, 0.5, 1}));
    // The 100×100 square at (200,0) is scaled by half about its centre (250,50), so it spans
    // 225–275 on x and 0–75 on y. (210,10) is outside it and (250,50) is inside.
    EXPECT_TRUE(near(windowPixel({210, 10}), {1, 1, 1, 1})); // scaled about its centre: 225...275
    EXPECT_TRUE(near(windowPixel({250, 50}), red));
    // The dark override makes `systemBackground` resolve to black.
    EXPECT_TRUE(near(windowPixel({25, 225}), {0, 0, 0, 1}));
    dynamic->setOverrideUserInterfaceStyle(InterfaceStyle::unspecified);
    // Without the override the view follows the window's style and draws white.
    EXPECT_TRUE(near(windowPixel({25, 225}), {1, 1, 1, 1}));
    window->setOverrideUserInterfaceStyle(InterfaceStyle::dark);
    EXPECT_EQ(dynamic->effectiveUserInterfaceStyle(), InterfaceStyle::dark);
    // An override on the window reaches the view and turns it black again.
    EXPECT_TRUE(near(windowPixel({25, 225}), {0, 0, 0, 1}));
}

TEST_F(DrawingTest, ShadowFallsOutsideTheView)
{
    root.setBackgroundColor(Color::white());
    auto card = std::make_shared<View>(Rect(100, 100, 100, 50));
    card->setBackgroundColor(Color::white());
    card->setShadowColor(Color::black());
    card->setShadowOpacity(0.5);
    card->setShadowRadius(6);
    card->setShadowOffset({0, 0});
    root.addSubview(card);
    EXPECT_EQ(card->shadowOffset(), (Point{0, 0}));
    // With zero offset and radius 6, the shadow spreads past every edge. Two points left of the
    // left edge it darkens the white, while 40 points away and on the card itself the pixel stays
    // white.
    Rgba beside = windowPixel({98, 125});
    EXPECT_LT(beside.red, 0.97);
    EXPECT_TRUE(near(windowPixel({60, 125}), {1, 1, 1, 1}));
    EXPECT_TRUE(near(windowPixel({150, 125}), {1, 1, 1, 1}));
}

TEST_F(DrawingTest, ImageViewContentModesAndTemplateTint)
{
    Image wide = solidImage({20, 10}, Color::red());
    struct Case {
        ContentMode mode;
        Point filled, empty;
    };
    // In each case `filled` must be red and `empty` clear, with x = -1 meaning no clear point is
    // checked. In a 40×40 view, aspect fit gives a 40×20 band at y 10–30. Scale to fill covers
    // everything. Aspect fill gives 80×40, which also covers everything. Center keeps 20×10 at x
    // 10–30 and y 15–25.
    const Case cases[] = {
        {ContentMode::scaleAspectFit, {20, 20}, {20, 5}},
        {ContentMode::scaleToFill, {20, 5}, {-1, -1}},
        {ContentMode::scaleAspectFill, {2, 2}, {-1, -1}},
        {ContentMode::center, {20, 20}, {5, 5}},
    };
    for (const auto& c : cases) {
        auto imageView = std::make_shared<ImageView>(wide);
        EXPECT_EQ(imageView->intrinsicContentSize(), (Size{20, 10}));
        imageView->setFrame({0, 0, 40, 40});
        imageView->setContentMode(c.mode);
        root.addSubview(imageView);
        Image picture = imageView->renderImage(1);
        // Streaming the mode names the failing case in the test output.
        EXPECT_TRUE(near(picture.pixel(int(c.filled.x), int(c.filled.y)), red)) << int(c.mode);
        if (c.empty.x >= 0) {
            EXPECT_TRUE(near(picture.pixel(int(c.empty.x), int(c.empty.y)), clear)) << int(c.mode);
        }
        // Each case's view is removed so the next one starts with a clean root.
        imageView->removeFromSuperview();
    }

    // A template image draws in the tint colour and ignores its own red. The blue tint is set on
    // the root and inherited by the image view.
    auto tinted = std::make_shared<ImageView>(wide.withRenderingMode(ImageRenderingMode::alwaysTemplate));
    root.addSubview(tinted);
    root.setTintColor(Color::rgba(0, 0, 1));
    EXPECT_TRUE(near(tinted->renderImage(1).pixel(10, 5), blue));
    // An image view with no image reports no intrinsic width.
    EXPECT_EQ(std::make_shared<ImageView>()->intrinsicContentSize().width, noIntrinsicMetric);
}

TEST_F(DrawingTest, LabelDrawsItsTextInItsColour)
{
    auto label = std::make_shared<Label>("Hole 18");
    label->setFont(Font::boldSystemFont(20));
    label->setTextColor(Color::red());
    label->setFrame({0, 0, 120, 40});
    root.addSubview(label);
    Image picture = label->renderImage(1);
    // Counts pixels above half alpha as ink. Each one must be red, and more than 50 of them show
    // that text was drawn. The top-right corner stays clear.
    int inked = 0;
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            Rgba p = picture.pixel(x, y);
            if (p.alpha > 0.5) {
                ++inked;
                EXPECT_GT(p.red, 0.9);
                EXPECT_LT(p.green, 0.1);
            }
        }
    }
    EXPECT_GT(inked, 50);
    EXPECT_TRUE(near(picture.pixel(119, 0), clear));
}

TEST_F(DrawingTest, BlurEffectBlursWhatLiesBehindAtAFractionOfItsStrength)
{
    auto backdrop = std::make_shared<View>(Rect(0, 0, 200, 200));
    backdrop->setBackgroundColor(Color::white());
    auto dark = std::make_shared<View>(Rect(100, 0, 100, 200));
    dark->setBackgroundColor(Color::black());
    backdrop->addSubview(dark);
    root.addSubview(backdrop);
    // Before the blur, the pixel two points left of the black half's edge at x 100 is pure white.
    EXPECT_TRUE(near(windowPixel({98, 100}), {1, 1, 1, 1}));

    auto blur = std::make_shared<VisualEffectView>(BlurEffect{BlurEffect::Style::systemUltraThinMaterialLight});
    blur->setFrame(backdrop->bounds());
    backdrop->addSubview(blur);
    // An effect set directly applies at full strength 1.
    EXPECT_DOUBLE_EQ(blur->effectStrength(), 1);
    Rgba blurred = windowPixel({98, 100});
    // The blur spreads black across the edge, so the white side darkens below 0.9 red.
    EXPECT_LT(blurred.red, 0.9); // the black half bleeds across the edge

    // A paused animator holds the blur at a hundredth of its strength.
    auto animator = PropertyAnimator::make(1, AnimationCurve::linear);
    // The effect is cleared first so the animator has a change to drive from no blur to full blur.
    blur->setEffect(std::nullopt);
    // A weak capture keeps the animation block from holding the blur view alive.
    animator->addAnimations([weak = std::weak_ptr<VisualEffectView>(blur)] {
        if (auto view = weak.lock())
            view->setEffect(BlurEffect{BlurEffect::Style::systemUltraThinMaterialLight});
    });
    // Setting a fraction on an animator that was never started leaves it active but paused, with
    // strength 0.01 while the effect is already set.
    animator->setFractionComplete(0.01);
    EXPECT_EQ(animator->state(), PropertyAnimator::State::active);
    EXPECT_FALSE(animator->isRunning());
    EXPECT_NEAR(blur->effectStrength(), 0.01, 1e-9);
    EXPECT_TRUE(blur->effect().has_value());
    // At a hundredth of its strength the blur leaves a pixel 10 points from the edge white within
    // 0.01.
    EXPECT_TRUE(near(windowPixel({90, 100}), {1, 1, 1, 1}, 0.01));
    // Two seconds, longer than the 1-second duration, still change nothing, because a paused
    // animator does not advance.
    harness.advance(2);
    EXPECT_NEAR(blur->effectStrength(), 0.01, 1e-9);

    animator->stopAnimation(true);
    EXPECT_EQ(animator->state(), PropertyAnimator::State::inactive);
    // Stopping without finishing leaves the strength at the fraction reached.
    EXPECT_NEAR(blur->effectStrength(), 0.01, 1e-9);
}

TEST_F(DrawingTest, ScreenshotWritesAPngAtTheProfileScale)
{
    auto card = std::make_shared<View>(Rect(0, 0, 10, 20));
    card->setBackgroundColor(Color::red());
    root.addSubview(card);
    std::string path = harness.home() + "/card.png";
    // A 10×20-point view is saved at the profile's scale of 3, giving 30×60 pixels.
    ASSERT_TRUE(harness.screenshot(path, card.get()).ok());
    auto read = Image::fromFile(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().pixelWidth(), 30);
    EXPECT_EQ(read.value().pixelHeight(), 60);
    // With no view given, the whole window is saved, 390 points wide.
    ASSERT_TRUE(harness.screenshot(harness.home() + "/window.png").ok());
    EXPECT_EQ(Image::fromFile(harness.home() + "/window.png").value().pixelWidth(), 390 * 3);

    auto empty = std::make_shared<View>();
    root.addSubview(empty);
    // A default-constructed view has no size, so its screenshot fails.
    EXPECT_FALSE(harness.screenshot(harness.home() + "/empty.png", empty.get()).ok());
}

} // namespace
