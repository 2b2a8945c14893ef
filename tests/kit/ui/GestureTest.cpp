/*
 * Tests gesture recognizers driven by the harness's simulated touches: long-press timing and
 * movement limits, pan translation and its coordinates, which of several recognizers wins a touch,
 * and cancellation and disabling mid-gesture. `watch` adds an action that logs each callback as an
 * optional prefix, the state, and the touch location in the recognizer's view. Tests compare that
 * log to the expected sequence. The last test checks that a harness destroyed while a finger is
 * still down releases its views and recognizers.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/Button.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kit;

namespace {

using State = GestureRecognizer::State;

// Turns a state into its log word. "?" covers any value outside the listed states.
const char* name(State state)
{
    switch (state) {
    case State::possible: return "possible";
    case State::began: return "began";
    case State::changed: return "changed";
    case State::ended: return "ended";
    case State::cancelled: return "cancelled";
    case State::failed: return "failed";
    }
    return "?";
}

class GestureTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();
    std::vector<std::string> log;

    void watch(GestureRecognizer& recognizer, const std::string& prefix = "")
    {
        recognizer.addAction([this, prefix](GestureRecognizer& r) {
            // The location is in the recognizer's own view and truncated to int. A touch at
            // (110,110) on a control at (100,100) logs "10,10".
            Point p = r.locationIn(r.view());
            log.push_back(prefix + name(r.state()) + "@" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        });
    }
};

TEST_F(GestureTest, ALongPressOfNoDurationBeginsAtTouchDownAndTakesTheTouchFromTheControl)
{
    auto control = std::make_shared<Control>(Rect(100, 100, 100, 100));
    root.addSubview(control);
    std::vector<std::string> controlEvents;
    control->addAction([&](Control&) { controlEvents.push_back("down"); }, ControlEvent::touchDown);
    control->addAction([&](Control&) { controlEvents.push_back("up"); }, ControlEvent::touchUpInside);
    auto press = std::make_shared<LongPressGestureRecognizer>();
    // A zero duration makes the press begin on touch-down, and unlimited movement means it never
    // fails for moving.
    press->setMinimumPressDuration(0);
    press->setAllowableMovement(std::numeric_limits<double>::max());
    watch(*press);
    control->addGestureRecognizer(press);

    harness.touchDown(Point{110, 110});
    EXPECT_EQ(log, (std::vector<std::string>{"began@10,10"}));
    harness.touchMove({150, 120});
    // (400,120) lies outside the control but is still logged, as "changed@300,20".
    harness.touchMove({400, 120}); // far outside: still a change
    harness.touchUp({400, 120});
    EXPECT_EQ(log, (std::vector<std::string>{"began@10,10", "changed@50,20", "changed@300,20", "ended@300,20"}));
    // Once the recognizer has taken the touch, the control reports neither touch-down nor
    // touch-up-inside.
    EXPECT_TRUE(controlEvents.empty());
    // After ending, the recognizer returns to `possible`, ready for the next touch.
    EXPECT_EQ(press->state(), State::possible);
}

TEST_F(GestureTest, ALongPressWaitsItsDurationAndFailsWhenMovedTooFarBefore)
{
    auto target = std::make_shared<View>(Rect(0, 100, 300, 300));
    root.addSubview(target);
    auto press = std::make_shared<LongPressGestureRecognizer>();
    watch(*press);
    target->addGestureRecognizer(press);

    harness.touchDown(Point{50, 150});
    // The default duration is not yet up at 0.4 s but has passed by 0.6 s. A 5-point move in
    // between is within the allowed movement.
    harness.advance(0.4);
    EXPECT_TRUE(log.empty());
    harness.touchMove({55, 150}); // within the allowable movement
    harness.advance(0.2);
    // The target sits at y 100, so the window point (55,150) logs as 55,50.
    EXPECT_EQ(log, (std::vector<std::string>{"began@55,50"}));
    harness.touchUp();
    EXPECT_EQ(log.back(), "ended@55,50");

    log.clear();
    harness.touchDown(Point{50, 150});
    // A 30-point move before the duration fails the press at once, and no callback is logged
    // afterwards.
    harness.touchMove({80, 150});
    EXPECT_EQ(press->state(), State::failed);
    harness.advance(1);
    harness.touchUp();
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, PanTranslationCountsFromTouchDownAndResetsWhenSet)
{
    auto preview = std::make_shared<View>(Rect(0, 100, 390, 400));
    auto handle = std::make_shared<View>(Rect(100, 100, 40, 40));
    preview->addSubview(handle);
    root.addSubview(preview);
    auto pan = std::make_shared<PanGestureRecognizer>();
    handle->addGestureRecognizer(pan);
    double total = 0;
    int events = 0;
    // Each callback adds the current translation and resets it to zero, so `total` is the sum of
    // increments.
    pan->addAction([&](GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        if (p.state() == State::began || p.state() == State::changed) {
            total += p.translationIn(preview.get()).y;
            p.setTranslation({0, 0}, preview.get());
            ++events;
        }
    });

    harness.touchDown(Point{120, 220});
    harness.touchMove({120, 225});
    // A 5-point move is not yet enough to begin the pan.
    EXPECT_EQ(pan->state(), State::possible); // not yet past the hysteresis
    for (double y = 230; y <= 260; y += 5)
        harness.touchMove({120, y});
    harness.touchUp();
    // The increments add to 260 − 220 = 40 even though the pan began late, because translation
    // counts from the touch-down point.
    EXPECT_DOUBLE_EQ(total, 40);
    EXPECT_GE(events, 2);
}

TEST_F(GestureTest, PanTranslationIsInTheGivenViewsCoordinates)
{
    auto scaled = std::make_shared<View>(Rect(0, 100, 200, 200));
    // The 200×200 view is scaled by 2 about its centre, so one point in its coordinates covers two
    // on screen.
    scaled->setTransform(AffineTransform::scale(2, 2));
    root.addSubview(scaled);
    auto pan = std::make_shared<PanGestureRecognizer>();
    Point inScaled, inWindow;
    pan->addAction([&](GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        inScaled = p.translationIn(scaled.get());
        // Passing nullptr gives the translation in window coordinates.
        inWindow = p.translationIn(nullptr);
    });
    scaled->addGestureRecognizer(pan);
    harness.drag({{100, 200}, {140, 220}});
    EXPECT_EQ(inWindow, (Point{40, 20}));
    // The window translation (40,20) halves to (20,10) in the scaled view's coordinates.
    EXPECT_EQ(inScaled, (Point{20, 10}));
}

TEST_F(GestureTest, RecognizersOfAncestorsSeeTheTouchButOnlyOneRecognizes)
{
    auto outer = std::make_shared<View>(Rect(0, 100, 390, 400));
    auto inner = std::make_shared<View>(Rect(50, 50, 200, 200));
    auto above = std::make_shared<Button>();
    above->setFrame({0, 0, 40, 40}); // a sibling over the inner view, not inside it
    outer->addSubview(inner);
    outer->addSubview(above);
    root.addSubview(outer);
    auto innerPress = std::make_shared<LongPressGestureRecognizer>();
    innerPress->setMinimumPressDuration(0);
    auto outerPan = std::make_shared<PanGestureRecognizer>();
    watch(*innerPress, "inner ");
    watch(*outerPan, "outer ");
    inner->addGestureRecognizer(innerPress);
    outer->addGestureRecognizer(outerPan);

    // (100,200) in the window is (50,50) in the inner view. The zero-duration press begins at once
    // and keeps the touch, so the outer pan logs nothing.
    harness.drag({{100, 200}, {100, 300}});
    EXPECT_EQ(log.front(), "inner began@50,50");
    EXPECT_EQ(log.back(), "inner ended@50,150");
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& l) { return l.starts_with("outer"); }), 0);

    log.clear();
    // (10,110) is (10,10) in the outer view, on the button. The touch never reaches the inner
    // view, so the outer pan is the recognizer that begins.
    harness.drag({{10, 110}, {10, 200}}); // starts on the sibling: only the outer pan sees it
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(log.front().starts_with("outer began"));
}

TEST_F(GestureTest, ATouchCancelledMidGestureCancelsItAndDisablingStopsIt)
{
    auto target = std::make_shared<View>(Rect(0, 100, 300, 300));
    root.addSubview(target);
    auto pan = std::make_shared<PanGestureRecognizer>();
    watch(*pan);
    target->addGestureRecognizer(pan);
    harness.touchDown(Point{50, 150});
    harness.touchMove({50, 200});
    harness.touchCancel();
    // The touch at y 200 in a target at y 100 logs as 50,100.
    EXPECT_EQ(log.back(), "cancelled@50,100");

    log.clear();
    harness.touchDown(Point{50, 150});
    harness.touchMove({50, 200});
    // Disabling mid-gesture cancels the pan, and later moves and the release log nothing.
    pan->setEnabled(false);
    harness.touchMove({50, 250});
    harness.touchUp();
    EXPECT_EQ(log, (std::vector<std::string>{"began@50,100", "cancelled@50,100"}));
}

// A test may end with a finger still down (a picture of a screen mid-drag): the touch and the recognizers
// it reached must go with the harness.
TEST(GestureTeardownTest, ATouchStillDownWhenTheHarnessGoesFreesItsRecognizersAndViews)
{
    // Weak pointers observe the handle and the pan without keeping them alive once the inner scope
    // ends.
    std::weak_ptr<View> handleLeft;
    std::weak_ptr<GestureRecognizer> panLeft;
    {
        Harness harness{DeviceProfile::phone()};
        auto window = harness.makeWindow();
        auto handle = std::make_shared<View>(Rect(100, 200, 40, 40));
        window->rootViewController()->view()->addSubview(handle);
        auto pan = std::make_shared<PanGestureRecognizer>();
        handle->addGestureRecognizer(pan);
        harness.touchDown(Point{120, 220});
        for (double y = 225; y <= 260; y += 5)
            harness.touchMove({120, y});
        // The finger stays down with the pan in `changed` when the scope closes and the harness is
        // destroyed.
        ASSERT_EQ(pan->state(), State::changed);
        handleLeft = handle;
        panLeft = pan;
    }
    EXPECT_TRUE(panLeft.expired());
    EXPECT_TRUE(handleLeft.expired());
}

} // namespace
