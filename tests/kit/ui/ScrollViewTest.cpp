/*
 * Tests for the scroll view: drags move the content offset within limits set by the content size
 * and insets, touches reach controls inside only after a short delay, and animated offset changes
 * run over time and stop when a drag or a new offset arrives. The fixture puts a 390 by 400 scroll
 * view at y 100 on the root view, with 1200 points of content. The content holds a tappable button
 * that counts taps and a plain view, so a drag on either can be told apart from a tap.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

class ScrollViewTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect(0, 100, 390, 400));
    std::shared_ptr<Button> button = std::make_shared<Button>();
    std::shared_ptr<View> plain = std::make_shared<View>(Rect(20, 200, 350, 60));
    int taps = 0;

    void SetUp() override
    {
        root.addSubview(scroll);
        scroll->setContentSize({390, 1200});
        button->setFrame({20, 40, 350, 60});
        button->setTitle("Row");
        // Counts only touch-up-inside, which is the full tap that reaches the button.
        button->addAction([this](Control&) { ++taps; }, ControlEvent::touchUpInside);
        scroll->addSubview(button);
        scroll->addSubview(plain);
    }
    Point onButton() { return harness.centerOf(*button); }
    void dragUp(Point from, double distance)
    {
        // Moves straight up by `distance` from `from`, which scrolls the content down by that
        // much.
        harness.drag({from, {from.x, from.y - distance}}, 0.2, 4);
    }
};

TEST_F(ScrollViewTest, DragMovesTheContentWithinItsSize)
{
    Point start = harness.centerOf(*plain);
    dragUp(start, 120);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 120}));
    // The plain view sits at 100 + 200 in the window, so after scrolling 120 it is at 180.
    EXPECT_NEAR(harness.frameInWindow(*plain).y(), 100 + 200 - 120, 1e-9);
    // Starts inside the scroll view (its area is y 100 to 500). A 2000-point drag is clamped at
    // the largest offset, 1200 - 400 = 800.
    dragUp({200, 480}, 2000);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 800})); // 1200 - 400
    harness.drag({{200, 150}, {200, 1000}}, 0.2, 4);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, ContentHearsOfATouchOnlyAfterTheDelay)
{
    // Right after touch-down the button is not highlighted, because the scroll view holds the
    // touch back to see whether it becomes a drag.
    harness.touchDown(onButton());
    EXPECT_FALSE(button->isHighlighted());
    harness.advance(ScrollView::contentTouchDelay + 0.01);
    EXPECT_TRUE(button->isHighlighted());
    harness.touchUp();
    EXPECT_EQ(taps, 1);
}

TEST_F(ScrollViewTest, QuickTapStillReachesTheContent)
{
    // A tap that ends before the delay is still delivered to the button.
    harness.tap(onButton());
    EXPECT_EQ(taps, 1);
}

TEST_F(ScrollViewTest, QuickDragOnAControlScrollsAndTheControlNeverHearsOfIt)
{
    int downs = 0;
    button->addAction([&](Control&) { ++downs; }, ControlEvent::touchDown);
    // Movement that starts before the delay runs out is taken as a scroll, so the button sees
    // neither touch-down nor tap.
    dragUp(onButton(), 100);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(taps, 0);
}

TEST_F(ScrollViewTest, DragAfterAControlHasTheTouchLeavesItUnlessTheScrollViewSaysSo)
{
    harness.touchDown(onButton());
    harness.advance(0.2);
    ASSERT_TRUE(button->isHighlighted());
    Point from = onButton();
    for (int step = 1; step <= 4; ++step)
        harness.touchMove({from.x, from.y - 25.0 * step});
    harness.touchUp();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0})); // a control keeps its touch by default
}

TEST_F(ScrollViewTest, DisabledDelayGivesTheContentTheTouchAtOnce)
{
    // Turning the delay off highlights the button the moment the touch lands.
    scroll->setDelaysContentTouches(false);
    harness.touchDown(onButton());
    EXPECT_TRUE(button->isHighlighted());
    harness.touchUp();
    EXPECT_EQ(taps, 1);
}

TEST_F(ScrollViewTest, ContentInsetsWidenTheOffsetsAndAnAnimatedOffsetMovesThereOverTime)
{
    scroll->setContentInset({50, 0, 200, 0});
    // A top inset of 50 lowers the smallest offset to -50. A bottom inset of 200 raises the
    // largest to 1200 + 200 - 400 = 1000.
    EXPECT_EQ(scroll->minimumContentOffset(), (Point{0, -50}));
    EXPECT_EQ(scroll->maximumContentOffset(), (Point{0, 1200 + 200 - 400}));
    // Offsets set directly are clamped as well, so -80 becomes -50.
    scroll->setContentOffset({0, -80});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, -50}));

    scroll->setContentOffset({0, 900}, true);
    harness.advance(ScrollView::scrollAnimationDuration / 2);
    double halfway = scroll->contentOffset().y;
    // The animation runs from -50 to 900, so the midpoint is 425. The wide bounds allow for any
    // easing.
    EXPECT_GT(halfway, 300);
    EXPECT_LT(halfway, 600);
    harness.advance(ScrollView::scrollAnimationDuration);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 900}));
    EXPECT_FALSE(scroll->isScrollAnimating());

    // Taking the inset away pulls the offset back inside the content.
    scroll->setContentInset({});
    // Without insets the largest offset is 800, so the offset of 900 is pulled back to it.
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 800}));
}

TEST_F(ScrollViewTest, ADragOrANewOffsetStopsAnAnimatedOne)
{
    scroll->setContentOffset({0, 600}, true);
    harness.advance(0.05);
    // A non-animated offset stops the running animation, so the offset stays at 100.
    scroll->setContentOffset({0, 100});
    harness.advance(ScrollView::scrollAnimationDuration);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));

    scroll->setContentOffset({0, 600}, true);
    harness.advance(0.05);
    Point start = harness.centerOf(*plain);
    // Dragging down 40 points partway through the animation moves the offset back. The animation
    // does not resume afterwards, so the offset stays below 600.
    harness.drag({start, {start.x, start.y + 40}}, 0.1, 4);
    double afterDrag = scroll->contentOffset().y;
    harness.advance(ScrollView::scrollAnimationDuration);
    EXPECT_EQ(scroll->contentOffset().y, afterDrag);
    EXPECT_LT(afterDrag, 600);
}

} // namespace
