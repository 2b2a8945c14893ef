/*
 * Checks how WindowScale shrinks an 800 by 1000 point kit window to fit the room a screen leaves,
 * how it maps points to pixels and back, and which scale it draws the picture at. It then moves
 * the shell's real window between the offscreen platform's test screens named Laptop, Roomy and
 * Dense. On each screen it checks the widget's size, compares its rendered picture with the
 * harness's screenshot, and checks that clicks and wheel events reach kit views in points. The
 * fixture launches the shell and waits for a first paint, and each test then calls moveTo before
 * checking anything.
 */
#include "DesktopTestSupport.h"

#include "kit/desktop/DesktopShell.h"
#include "kit/desktop/WindowFrame.h"
#include "kit/desktop/WindowInputTarget.h"
#include "kit/desktop/WindowScale.h"
#include "kit/desktop/WindowWidget.h"
#include "kit/graphics/ImageData.h"
#include "kit/testing/Harness.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WheelScrolling.h"

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace kit;
using namespace kit::desktop;
using namespace kit::desktop::testing;

namespace {

// The kit window's size in points: the input to every fit and the bounds the kit window must keep
// on any screen.
constexpr Size windowPoints{800, 1000};

// room is the pixel area a screen leaves for the window; factor is the shrink WindowScale is
// expected to choose for it.
struct FitCase {
    Size room;
    double factor;
};

TEST(WindowScaleTest, TheWindowShrinksInWholeStepsUntilItFitsAndNeverGrows)
{
    // Each expected factor is a multiple of 0.005, so 800 and 1000 times it are whole. For 1366 x
    // 745, the width allows 1.7075 and the height 0.745, and the smaller one, 0.745, wins. For 100
    // x 100, 0.125 is raised to the floor of 0.25.
    const FitCase cases[] = {
        {{1920, 1200}, 1},       // room to spare: one point per pixel
        {{800, 1000}, 1},        // exactly the window
        {{1366, 745}, 0.745},    // a 1366 x 768 screen below a menu bar
        {{1536, 841}, 0.84},     // 1920 x 1080 at 125 %, after the panels: 0.841 down to the step
        {{1280, 697}, 0.695},    // 1920 x 1080 at 150 %
        {{700, 2000}, 0.875},    // a narrow screen: the width decides
        {{100, 100}, 0.25},      // no smaller than a quarter
        {{0, 0}, 1},             // no screen yet
    };
    for (const FitCase& c : cases) {
        WindowScale scale = WindowScale::fitting(windowPoints, c.room);
        EXPECT_DOUBLE_EQ(scale.factor(), c.factor) << c.room.width << " x " << c.room.height;
        Size pixels = scale.pixelSize(windowPoints);
        EXPECT_EQ(pixels.width, windowPoints.width * c.factor) << "whole pixels across";
        EXPECT_EQ(pixels.height, windowPoints.height * c.factor) << "whole pixels down";
        // At the 0.25 floor the window (200 x 250) can overflow the room, and a zero room holds
        // nothing, so the fit is checked only in the other cases.
        if (c.factor > 0.25 && c.room.width > 0) {
            EXPECT_TRUE(pixels.width <= c.room.width && pixels.height <= c.room.height);
        }
    }
}

TEST(WindowScaleTest, PointsAndPixelsMapBothWaysAndThePictureIsNeverEnlarged)
{
    // At 0.745, point (400, 1000) becomes pixel (298, 745), and pointAt undoes it exactly.
    WindowScale scale = WindowScale::fitting(windowPoints, {1366, 745});
    EXPECT_EQ(scale.pixelAt({400, 1000}), (Point{298, 745}));
    EXPECT_EQ(scale.pointAt({298, 745}), (Point{400, 1000}));
    // A point that maps to fractional pixels still comes back within rounding error.
    Point back = scale.pointAt(scale.pixelAt({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-9);
    EXPECT_NEAR(back.y, 456, 1e-9);

    // The kit window's scale (2 on a 1x screen) or the screen's ratio, whichever is finer, at the window's size.
    EXPECT_DOUBLE_EQ(scale.pictureScale(2, 1), 1.49);
    // Here 3 is finer than 2, so 3 × 0.745 = 2.235; in the line above, 2 × 0.745 = 1.49.
    EXPECT_DOUBLE_EQ(scale.pictureScale(2, 3), 2.235);
    // A default-made WindowScale leaves the finer ratio, 2, unchanged.
    EXPECT_DOUBLE_EQ(WindowScale().pictureScale(2, 2), 2);
}

// Searches the application's screens by name and returns null when none matches; SetUp uses the
// null to skip.
QScreen* screenNamed(const char* name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String(name))
            return screen;
    }
    return nullptr;
}

// The shell's real window moved between the test platform's screens.
class WindowOnScreensTest : public ::testing::Test {
protected:
    // The harness whose screenshot is the reference that the widget's rendered picture is compared
    // with.
    Harness harness{DeviceProfile::desktop(1)};
    std::shared_ptr<RecordingAppDelegate> delegate = std::make_shared<RecordingAppDelegate>();
    std::unique_ptr<DesktopShell> shell = std::make_unique<DesktopShell>(ApplicationInfo{"Tarvel", "tarvel", {}});
    // Set in SetUp. The frame comes from the shell's list, and the widget is the frame's content.
    WindowFrame* frame = nullptr;
    WindowWidget* widget = nullptr;

    // Skips where the named test screens are absent. Otherwise it requires exactly one frame and
    // waits for a paint, so sizes and renders reflect a laid-out window.
    void SetUp() override
    {
        if (!screenNamed("Laptop"))
            GTEST_SKIP() << "needs the offscreen platform's test screens";
        shell->launch(delegate);
        ASSERT_EQ(shell->frames().size(), 1u);
        frame = shell->frames().front();
        widget = &frame->content();
        ASSERT_TRUE(processEventsUntil([&] { return widget->paintCount() > 0; }));
    }

    // Valid only after launch has given the delegate its scene delegate and window.
    Window& window() { return *delegate->sceneDelegate->window; }

    // Uses a fatal assertion inside a void helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    // The predicate is never true, so the loop pumps events for the full 50, letting the resize
    // for the new screen land.
    void moveTo(const char* name)
    {
        QScreen* screen = screenNamed(name);
        ASSERT_TRUE(screen);
        frame->setScreen(screen);
        frame->move(screen->availableGeometry().topLeft());
        processEventsUntil([] { return false; }, 50);
    }

    // The image is the widget's size times ratio, with that device pixel ratio; ratio 2 turns 800
    // x 1000 into 1600 x 2000.
    QImage shownAt(double ratio)
    {
        QImage picture(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        widget->render(&picture);
        return picture;
    }

    // Takes a widget-local pixel position. The release carries no buttons because none remain
    // pressed, and runPending lets the kit handle the touch before the caller checks.
    void click(Point pixel)
    {
        QPointF at(pixel.x, pixel.y);
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
        harness.runPending();
    }
};

TEST_F(WindowOnScreensTest, OnASmallScreenTheWholeWindowFitsAtASmallerScaleAndTheKitWindowKeepsItsSize)
{
    ASSERT_NO_FATAL_FAILURE(moveTo("Laptop"));
    QRect area = screenNamed("Laptop")->availableGeometry();
    // The whole frame, menu bar included, lies within the Laptop screen's available area.
    EXPECT_LE(frame->frameGeometry().height(), area.height());
    EXPECT_TRUE(area.contains(frame->frameGeometry()));
    double factor = widget->scale().factor();
    EXPECT_LT(factor, 1);
    // The widget's size is the window's points times the factor, truncated to int.
    EXPECT_EQ(widget->size(), QSize(int(800 * factor), int(1000 * factor)));
    // The size is fixed (minimum equals maximum), so the user cannot resize it.
    EXPECT_EQ(widget->minimumSize(), widget->maximumSize());
    EXPECT_EQ(frame->size(), QSize(widget->width(), widget->height() + frame->menuBar().height()));
    EXPECT_EQ(window().bounds().size, windowPoints);

    // The picture is the harness's, reduced to the window's size.
    QImage expected = detail::qimage(harness.screenshotImage())
                          .scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The smooth reduction and the widget's own drawing can differ slightly, so fewer than one
    // pixel in 200 may exceed the tolerance.
    ImageDifference close = compareImages(shownAt(1), expected, 48);
    EXPECT_LT(close.pixelsBeyondTolerance, widget->width() * widget->height() / 200) << "largest " << close.largest;

    // Back on a roomy screen, the window returns to one point per pixel.
    ASSERT_NO_FATAL_FAILURE(moveTo("Roomy"));
    EXPECT_EQ(widget->size(), QSize(800, 1000));
}

TEST_F(WindowOnScreensTest, ClicksAndTheWheelArriveInPointsThroughTheScale)
{
    ASSERT_NO_FATAL_FAILURE(moveTo("Laptop"));
    std::vector<Point> touched;
    auto root = window().rootViewController()->view();
    auto target = makeView<Button>();
    target->setFrame({{600, 800}, {100, 100}});
    // Records each tap, so the count shows whether a click reached the button.
    target->addAction([&](Control&) { touched.push_back({650, 850}); }, ControlEvent::touchUpInside);
    root->addSubview(target);
    harness.runPending();

    click(widget->scale().pixelAt({650, 850}));
    EXPECT_EQ(touched.size(), 1u) << "a click on the button's scaled place taps it";
    click({650, 850}); // the button's place in points lies outside the smaller window's picture of it
    EXPECT_EQ(touched.size(), 1u);

    // The scroll view covers points 0 to 500 down; points (400, 400) and (400, 700) fall inside
    // and below it.
    auto scroll = makeView<ScrollView>(Rect(0, 0, 800, 500));
    scroll->setContentSize({800, 3000});
    root->addSubview(scroll);
    harness.runPending();
    auto wheel = [&](Point pixel, QPoint pixels, QPoint angle) {
        QPointF at(pixel.x, pixel.y);
        QWheelEvent event(at, widget->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
        harness.runPending();
    };
    Point overScroll = widget->scale().pixelAt({400, 400});
    wheel(overScroll, {0, -149}, {0, -120}); // a touchpad: as far as the fingers moved on screen
    // 149 screen pixels at factor f scroll 149 / f points.
    EXPECT_NEAR(scroll->contentOffset().y, 149 / widget->scale().factor(), 1e-6);
    double before = scroll->contentOffset().y;
    wheel(overScroll, {}, {0, -120}); // a wheel's notch: its points at any scale
    // Only the angle is given here, so the scroll is a fixed number of points per notch whatever
    // the scale.
    EXPECT_NEAR(scroll->contentOffset().y - before, pointsPerWheelNotch, 1e-6);
    wheel(widget->scale().pixelAt({400, 700}), {}, {0, -120}); // below the scroll view
    // The offset is unchanged, because the wheel below the scroll view reaches no scroll view.
    EXPECT_NEAR(scroll->contentOffset().y - before, pointsPerWheelNotch, 1e-6);
}

TEST_F(WindowOnScreensTest, OnADenseScreenThePictureIsDrawnAtItsRatioPixelForPixel)
{
    ASSERT_NO_FATAL_FAILURE(moveTo("Dense"));
    // On the Dense screen the factor stays 1, and the ratio of 2 goes into the device pixel ratio.
    EXPECT_EQ(widget->size(), QSize(800, 1000));
    EXPECT_DOUBLE_EQ(widget->devicePixelRatioF(), 2);
    QImage expected = detail::qimage(harness.screenshotImage());
    ASSERT_EQ(expected.size(), QSize(1600, 2000));
    // The tolerance is zero: at its ratio, the picture must match the screenshot exactly.
    ImageDifference exact = compareImages(shownAt(2), expected, 0);
    EXPECT_EQ(exact.pixelsBeyondTolerance, 0) << "largest difference " << exact.largest;
}

} // namespace
