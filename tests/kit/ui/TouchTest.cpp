/*
 * Covers how touches find their view on the phone profile: hit-testing rules, the view a touch
 * stays with once it begins, cancellation by a new touch, and forwarding up the responder chain.
 * TouchLog records the phase and its own-coordinate location for each delivery and does not pass
 * touches on. The fixture's hitAt lays out the window before hit-testing, so positions reflect
 * current frames.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/Button.h"
#include "kit/ui/TouchDispatcher.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Records the touches it is given, and keeps them from travelling further up.
class TouchLog : public View {
public:
    explicit TouchLog(Rect frame) : View(frame) {}
    std::vector<std::string> phases;
    std::vector<Point> locations;
    void touchesBegan(const TouchSet& touches, const Event*) override { note("began", touches); }
    void touchesMoved(const TouchSet& touches, const Event*) override { note("moved", touches); }
    void touchesEnded(const TouchSet& touches, const Event*) override { note("ended", touches); }
    void touchesCancelled(const TouchSet& touches, const Event*) override { note("cancelled", touches); }

private:
    void note(const char* phase, const TouchSet& touches)
    {
        phases.push_back(phase);
        // Only the first touch of the set is recorded, so the set is expected to hold at least
        // one.
        locations.push_back(touches.front()->locationIn(this));
    }
};

class TouchTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();

    View* hitAt(Point point)
    {
        // Lays out first so frames and transforms set since the last pass are used.
        window->layoutWindow();
        return window->hitTest(point, nullptr);
    }
};

// Each case adds a fresh 50-point view over `below`, changes it, checks which view a point inside
// both gets, and removes it again so the cases do not pile up. An alpha of 0.005 makes the view
// miss hits, while 0.02 still takes them.
TEST_F(TouchTest, HitTestingSkipsViewsThatCannotTakeTouches)
{
    auto below = std::make_shared<View>(Rect(50, 50, 200, 200));
    root.addSubview(below);
    struct Case {
        const char* name;
        std::function<void(View&)> change;
        bool hit;
    } cases[] = {
        {"plain", [](View&) {}, true},
        {"hidden", [](View& v) { v.setHidden(true); }, false},
        {"alpha nearly zero", [](View& v) { v.setAlpha(0.005); }, false},
        {"faint but visible", [](View& v) { v.setAlpha(0.02); }, true},
        {"no user interaction", [](View& v) { v.setUserInteractionEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        auto top = std::make_shared<View>(Rect(100, 100, 50, 50));
        root.addSubview(top);
        c.change(*top);
        EXPECT_EQ(hitAt({120, 120}), c.hit ? top.get() : below.get()) << c.name;
        top->removeFromSuperview();
    }
}

// The parent sits at (0, 100), so the window point (50, 150) is (50, 50) in the parent, inside
// both `back` and `front`; the one added later, or brought to the front, wins. (120, 220) is (120,
// 120) in the parent: inside `overhang` but outside the parent's 100-point bounds, so the hit
// falls to root. After the 200-point translation, (250, 150) is again (50, 50) in the parent.
TEST_F(TouchTest, HitTestingFollowsSubviewOrderAndStopsAtTheSuperviewsBounds)
{
    auto parent = std::make_shared<View>(Rect(0, 100, 100, 100));
    auto back = std::make_shared<View>(Rect(10, 10, 50, 50));
    auto front = std::make_shared<View>(Rect(30, 30, 50, 50));
    auto overhang = std::make_shared<View>(Rect(80, 80, 60, 60)); // partly outside the parent
    parent->addSubview(back);
    parent->addSubview(front);
    parent->addSubview(overhang);
    root.addSubview(parent);

    EXPECT_EQ(hitAt({50, 150}), front.get());
    EXPECT_EQ(hitAt({15, 115}), back.get());
    parent->bringSubviewToFront(back.get());
    EXPECT_EQ(hitAt({50, 150}), back.get());
    EXPECT_EQ(hitAt({90, 190}), overhang.get());
    EXPECT_EQ(hitAt({120, 220}), &root); // the part outside the parent takes no touches
    parent->setTransform(AffineTransform::translation(200, 0));
    EXPECT_EQ(hitAt({250, 150}), back.get());
}

// The touch begins at (110, 120), which is (10, 20) in the log view, and keeps being delivered
// there even far outside; the final point (310, 510) arrives as (210, 410).
TEST_F(TouchTest, ATouchStaysWithTheViewItBeganInWhereverItMoves)
{
    auto log = std::make_shared<TouchLog>(Rect(100, 100, 50, 50));
    root.addSubview(log);
    harness.touchDown(Point{110, 120});
    harness.touchMove({300, 500});
    harness.touchUp({310, 510});
    EXPECT_EQ(log->phases, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(log->locations.front(), (Point{10, 20}));
    EXPECT_EQ(log->locations.back(), (Point{210, 410}));
    EXPECT_FALSE(TouchDispatcher::shared().isTouching());
}

// `inner` overrides nothing, so touches that begin in it reach the log view, whose origin matches
// the window's, so locations are unchanged. A second touchDown while the first is still down
// cancels the first before beginning the new one.
TEST_F(TouchTest, ANewTouchCancelsOneStillDownAndTouchesTravelUpTheResponderChain)
{
    auto log = std::make_shared<TouchLog>(Rect(0, 0, 390, 844));
    auto inner = std::make_shared<View>(Rect(100, 100, 50, 50)); // forwards to its superview
    log->addSubview(inner);
    root.addSubview(log);
    harness.touchDown(Point{120, 120});
    harness.touchDown(Point{300, 300});
    harness.touchUp();
    EXPECT_EQ(log->phases, (std::vector<std::string>{"began", "cancelled", "began", "ended"}));
    EXPECT_EQ(log->locations[0], (Point{120, 120}));
}

} // namespace
