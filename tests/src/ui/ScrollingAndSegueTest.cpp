/*
 * Tests tarvel::CustomScrollView, CustomTableView, CustomCollectionView and PushBothToLeftSegue.
 * The containers first hold a touch back as any scroll view does. Once a drag that began on a
 * button has scrolled them, delaysContentTouches is off, and the next touch highlights a button at
 * once. The segue slides both screens left together and then presents the destination, even when
 * no window is key.
 */
#include "kit/foundation/Clock.h"
#include "kit/testing/Harness.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/ViewController.h"
#include "src/ui/CustomCollectionView.h"
#include "src/ui/CustomScrollView.h"
#include "src/ui/CustomTableView.h"
#include "src/ui/PushBothToLeftSegue.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kit;

namespace {

class CustomScrollViewTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();
    // A 390×400 viewport over content 1200 high, so vertical scrolling is possible.
    std::shared_ptr<tarvel::CustomScrollView> scroll = std::make_shared<tarvel::CustomScrollView>(Rect(0, 100, 390, 400));
    std::shared_ptr<Button> first = std::make_shared<Button>();
    std::shared_ptr<Button> second = std::make_shared<Button>();

    void SetUp() override
    {
        root.addSubview(scroll);
        scroll->setContentSize({390, 1200});
        first->setFrame({20, 40, 350, 60});
        second->setFrame({20, 140, 350, 60});
        scroll->addSubview(first);
        scroll->addSubview(second);
    }
};

TEST_F(CustomScrollViewTest, DragStartingOnAButtonScrollsAndLaterTouchesReachButtonsAtOnce)
{
    harness.touchDown(*first);
    EXPECT_FALSE(first->isHighlighted()); // held back, as any scroll view does at first
    // 0.2 s outlasts the initial hold, after which the button shows its highlight.
    harness.advance(0.2);
    ASSERT_TRUE(first->isHighlighted());
    Point from = harness.centerOf(*first);
    // Four moves of 20 points upward (80 in all) pass the drag threshold and push the content
    // offset above 0.
    for (int step = 1; step <= 4; ++step)
        harness.touchMove({from.x, from.y - 20.0 * step});
    harness.touchUp();
    EXPECT_GT(scroll->contentOffset().y, 0);
    // The scroll takes the touch, which clears the button's highlight and fires nothing.
    EXPECT_FALSE(first->isHighlighted());
    EXPECT_FALSE(scroll->delaysContentTouches());

    harness.touchDown(*second);
    EXPECT_TRUE(second->isHighlighted());
    harness.touchUp();
}

TEST_F(CustomScrollViewTest, ViewsThatAreNotControlsGiveTheirTouchToTheScroll)
{
    auto plain = std::make_shared<View>(Rect(20, 240, 350, 60));
    scroll->addSubview(plain);
    EXPECT_TRUE(scroll->touchesShouldCancelInContentView(plain.get()));
    // Both a plain view and a control let the scroll cancel their touch, so a drag from anywhere
    // can scroll.
    EXPECT_TRUE(scroll->touchesShouldCancelInContentView(first.get()));
}

// A button inside the container's cells, found again after a scroll (cells are reused).
using ButtonAt = std::function<std::shared_ptr<Button>(int item)>;

// The table's and the grid's containers behave as the scroll view does: a drag from a cell's button
// scrolls, and from then on buttons in cells answer at once.
void expectDragFromAButtonScrollsThenButtonsAnswerAtOnce(Harness& harness, ScrollView& container, const ButtonAt& button)
{
    // button() is called again each time rather than kept, because a reused cell may now hold a
    // different item.
    harness.touchDown(*button(0));
    harness.advance(0.2);
    ASSERT_TRUE(button(0)->isHighlighted());
    Point from = harness.centerOf(*button(0));
    for (int step = 1; step <= 4; ++step)
        harness.touchMove({from.x, from.y - 20.0 * step});
    harness.touchUp();
    EXPECT_GT(container.contentOffset().y, 0);
    EXPECT_FALSE(container.delaysContentTouches());

    // Item or row 4 stays on screen after the 80-point scroll. In the grid, 160-wide items fit two
    // per 390-point row, so item 4 opens the third row. In the table, row 4 starts at 320 of a
    // 600-high view.
    harness.touchDown(*button(4));
    EXPECT_TRUE(button(4)->isHighlighted());
    harness.touchUp();
}

std::shared_ptr<Button> makeCellButton(View& contentView)
{
    // The button is created only on a cell's first use. A reused cell keeps its single button, and
    // later lookups through subviews()[0] return that same button.
    if (contentView.subviews().empty()) {
        auto button = std::make_shared<Button>();
        button->setFrame({10, 10, 100, 60});
        contentView.addSubview(button);
    }
    return std::static_pointer_cast<Button>(contentView.subviews()[0]);
}

class ButtonTiles : public CollectionViewDataSource, public std::enable_shared_from_this<ButtonTiles> {
public:
    // Forty items are more than fit in the view, so the container can scroll.
    int collectionViewNumberOfItemsInSection(CollectionView&, int) override { return 40; }
    std::shared_ptr<CollectionViewCell> collectionViewCellForItemAt(CollectionView& view, IndexPath indexPath) override
    {
        // Dequeuing by "Cell" relies on the class being registered before the data source is set.
        auto cell = view.dequeueReusableCell("Cell", indexPath);
        makeCellButton(cell->contentView());
        return cell;
    }
};

class ButtonRows : public TableViewDataSource {
public:
    int tableViewNumberOfRowsInSection(TableView&, int) override { return 40; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAt(TableView&, IndexPath) override
    {
        auto cell = std::make_shared<TableViewCell>();
        makeCellButton(cell->contentView());
        return cell;
    }
};

TEST(CustomCollectionViewTest, DragStartingOnAButtonScrollsAndLaterTouchesReachButtonsAtOnce)
{
    Harness harness{DeviceProfile::phone()};
    auto window = harness.makeWindow();
    auto tiles = std::make_shared<ButtonTiles>();
    CollectionViewFlowLayout layout;
    layout.itemSize = {160, 120};
    auto grid = std::make_shared<tarvel::CustomCollectionView>(Rect(0, 100, 390, 600), layout);
    // With no inset adjustment the offset starts at 0, so a positive offset measures only the
    // drag.
    grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustmentBehavior::never);
    grid->registerCellClass("Cell");
    // tiles is declared before grid, so it outlives the grid that holds its raw pointer.
    grid->setDataSource(tiles.get());
    window->rootViewController()->view()->addSubview(grid);
    // Laying out creates the visible cells that cellForItemAt and cellForRowAt then return.
    window->layoutWindow();
    expectDragFromAButtonScrollsThenButtonsAnswerAtOnce(harness, *grid, [&](int item) {
        return makeCellButton(grid->cellForItemAt(IndexPath::forItem(item))->contentView());
    });
}

TEST(CustomTableViewTest, DragStartingOnAButtonScrollsAndLaterTouchesReachButtonsAtOnce)
{
    Harness harness{DeviceProfile::phone()};
    auto window = harness.makeWindow();
    auto rows = std::make_shared<ButtonRows>();
    auto table = std::make_shared<tarvel::CustomTableView>(Rect(0, 100, 390, 600));
    table->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustmentBehavior::never);
    table->setRowHeight(80);
    table->setDataSource(rows);
    window->rootViewController()->view()->addSubview(table);
    window->layoutWindow();
    expectDragFromAButtonScrollsThenButtonsAnswerAtOnce(harness, *table, [&](int row) {
        return makeCellButton(table->cellForRowAt(IndexPath{0, row})->contentView());
    });
}

TEST(PushBothToLeftSegueTest, BothScreensSlideLeftThenTheDestinationIsPresented)
{
    Harness harness{DeviceProfile::phone()};
    auto source = std::make_shared<ViewController>();
    auto window = harness.makeWindow(source);
    auto destination = std::make_shared<ViewController>();
    tarvel::PushBothToLeftSegue segue("toSettings", source, destination);
    segue.perform();

    const auto& subviews = window->subviews();
    // The destination's view is inserted into the window directly above the source's.
    auto sourceAt = std::find(subviews.begin(), subviews.end(), source->view());
    ASSERT_NE(sourceAt, subviews.end());
    ASSERT_NE(sourceAt + 1, subviews.end());
    EXPECT_EQ(*(sourceAt + 1), destination->view()); // directly above the source

    harness.advance(0.15);
    double now = Clock::current().mediaTime();
    // At 0.15 s the screens are midway: the destination still has 195 points to travel, and the
    // source has moved 195 left.
    EXPECT_NEAR(destination->view()->layer().presentationTransform(now).tx, 195, 1);
    EXPECT_NEAR(source->view()->layer().presentationTransform(now).tx, -195, 1);
    harness.advance(0.3);
    // After the slide the source's transform is reset and the destination is presented on it.
    EXPECT_TRUE(source->view()->transform().isIdentity());
    EXPECT_EQ(source->presentedViewController(), destination);
}

TEST(PushBothToLeftSegueTest, WithoutAKeyWindowTheSlideAndPresentationStillHappen)
{
    Harness harness{DeviceProfile::phone()};
    auto source = std::make_shared<ViewController>();
    auto window = std::make_shared<Window>(); // the source is on a window, but no window is key
    window->setRootViewController(source);
    ASSERT_EQ(Application::shared().keyWindow(), nullptr);
    auto destination = std::make_shared<ViewController>();
    tarvel::PushBothToLeftSegue segue("toSettings", source, destination);
    segue.perform();
    harness.advance(0.15);
    double now = Clock::current().mediaTime();
    EXPECT_NEAR(source->view()->layer().presentationTransform(now).tx, -195, 1); // the slide runs
    // With no key window the destination is never added to a view, yet the slide and the
    // presentation both complete.
    EXPECT_FALSE(destination->view()->superview());                               // nothing was inserted
    harness.advance(0.3);
    EXPECT_TRUE(source->view()->transform().isIdentity());
    EXPECT_EQ(source->presentedViewController(), destination);
    EXPECT_EQ(destination->presentingViewController(), source.get());
}

} // namespace
