#include "kit/testing/Harness.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// A short scroll view inside a tall one, both under the wheel.
class WheelScrollingTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    std::shared_ptr<ScrollView> outer = std::make_shared<ScrollView>(Rect(0, 100, 390, 400));
    std::shared_ptr<ScrollView> inner = std::make_shared<ScrollView>(Rect(20, 50, 350, 200));

    void SetUp() override
    {
        window->rootViewController()->view()->addSubview(outer);
        outer->setContentSize({390, 500});
        outer->addSubview(inner);
        inner->setContentSize({350, 300});
    }
    Point overInner() { return harness.centerOf(*inner); }
};

TEST_F(WheelScrollingTest, TheInnerScrollTakesWhatItCanAndTheOuterTheRest)
{
    struct Case {
        Point delta;
        Point inner;
        Point outer;
    };
    // Each step starts where the one before it left off.
    const Case steps[] = {
        {{0, 60}, {0, 60}, {0, 0}},     // the inner content has 100 to go
        {{0, 70}, {0, 100}, {0, 30}},   // 40 of it were left: the outer takes the other 30
        {{0, 900}, {0, 100}, {0, 100}}, // the outer stops at its end too
        {{0, -150}, {0, 0}, {0, 50}},   // back up: the inner first
        {{25, 0}, {0, 0}, {0, 50}},     // nothing is wider than its scroll view
    };
    for (const Case& step : steps) {
        harness.scroll(overInner(), step.delta);
        EXPECT_EQ(inner->contentOffset(), step.inner) << "after " << step.delta.x << "," << step.delta.y;
        EXPECT_EQ(outer->contentOffset(), step.outer) << "after " << step.delta.x << "," << step.delta.y;
    }
}

TEST_F(WheelScrollingTest, AScrollViewThatMayNotScrollPassesTheWheelOn)
{
    inner->setScrollEnabled(false);
    harness.scroll(overInner(), {0, 40});
    EXPECT_EQ(inner->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(outer->contentOffset(), (Point{0, 40}));

    harness.scroll(Point{195, 20}, {0, 40}); // above both
    EXPECT_EQ(outer->contentOffset(), (Point{0, 40}));
}

} // namespace
