/*
 * Checks a two-column flow layout of a thousand numbered tiles in a phone-sized window. The layout
 * is first tested on its own. The fixture then gives one NumberedItems object to the grid as both
 * data source and delegate, so that object counts the cells built and configured, records
 * selections and, through CountingLabel, how often each tile is drawn. Each test drives the grid
 * by scrolling, reloading, batch updates or harness touches, and reads the visible tiles back
 * through shownItems.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace kit;

namespace {

// Insets run top, left, bottom, right, as the frames below show: item 0 sits at x 22, y 10. At
// width 390 the room inside the insets is 346, exactly two 162-point items and one 22-point gap.
// Rows repeat every 162 + 22 = 184 points.
CollectionViewFlowLayout twoColumns()
{
    CollectionViewFlowLayout layout;
    layout.itemSize = {162, 162};
    layout.minimumInteritemSpacing = 22;
    layout.minimumLineSpacing = 22;
    layout.sectionInset = {10, 22, 22, 22};
    return layout;
}

// A label that counts, by the item it shows, how often it is drawn.
class CountingLabel : public Label {
public:
    // Holds the map by reference, so the NumberedItems that owns it must outlive every label it
    // hands out.
    CountingLabel(int item, std::map<int, int>& draws) : Label(std::to_string(item)), item_(item), draws_(draws) {}
    void draw(QPainter& painter, const RenderContext& context) const override
    {
        ++draws_[item_];
        Label::draw(painter, context);
    }

private:
    int item_;
    std::map<int, int>& draws_;
};

// Items numbered 0 to count - 1, each tile a label with its number.
class NumberedItems : public CollectionViewDataSource, public CollectionViewDelegate,
                      public std::enable_shared_from_this<NumberedItems> {
public:
    explicit NumberedItems(int count) : count(count) {}
    int count;
    int cellsMade = 0;
    int configured = 0;
    std::vector<int> selected;
    bool roundedTiles = false;
    std::map<int, int> draws;

    // Every section has count items; a new count takes effect only when the grid asks again, as
    // after reloadData.
    int collectionViewNumberOfItemsInSection(CollectionView&, int) override { return count; }
    std::shared_ptr<CollectionViewCell> collectionViewCellForItemAt(CollectionView& view, IndexPath indexPath) override
    {
        // A reused cell still holds the label of the item it showed before. The old subviews are
        // removed first so tiles do not stack labels or draw stale numbers.
        auto cell = view.dequeueReusableCell("Cell", indexPath);
        ++configured;
        for (auto subviews = cell->contentView().subviews(); const auto& subview : subviews)
            subview->removeFromSuperview();
        auto label = std::make_shared<CountingLabel>(indexPath.item, draws);
        label->setFrame({0, 0, 100, 20});
        cell->contentView().addSubview(label);
        // With roundedTiles false both properties are set back, so a reused cell does not keep
        // corners from an earlier pass.
        cell->setCornerRadius(roundedTiles ? 10 : 0);
        cell->setClipsToBounds(roundedTiles);
        return cell;
    }
    void collectionViewDidSelectItemAt(CollectionView&, IndexPath indexPath) override
    {
        selected.push_back(indexPath.item);
    }
};

class CollectionViewTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();
    std::shared_ptr<NumberedItems> items = std::make_shared<NumberedItems>(1000);
    std::shared_ptr<CollectionView> grid = std::make_shared<CollectionView>(Rect(0, 0, 390, 844), twoColumns());

    void SetUp() override
    {
        // The factory runs only when no reusable cell is free, so cellsMade counts cells built,
        // not cells shown.
        grid->registerCell("Cell", [this] {
            ++items->cellsMade;
            return std::make_shared<CollectionViewCell>();
        });
        grid->setDataSource(items.get());
        grid->setDelegate(items.get());
        // With no safe-area adjustment the offset starts at 0 and content points match screen
        // points, which the numbers in the tests rely on.
        grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustmentBehavior::never);
        root.addSubview(grid);
        window->layoutWindow();
    }

    // Maps each visible cell back to its item; indexPathForCell is dereferenced at once, so every
    // visible cell is expected to have one.
    std::set<int> shownItems()
    {
        std::set<int> shown;
        for (const auto& cell : grid->visibleCells())
            shown.insert(grid->indexPathForCell(*cell)->item);
        return shown;
    }
};

TEST(CollectionViewFlowLayoutTest, FillsRowsWithFixedItemsInsideTheInsets)
{
    // At width 600 the 556 points inside the insets fit three items, 486 plus two 22-point gaps.
    // The spare 70 points widen the gaps to 35, so item 2 lands at 22 + 2 × (162 + 35) = 416. At
    // 300 only 256 points are free, too few for two items.
    struct Case {
        double width;
        int item;
        Rect frame;
    } cases[] = {
        {390, 0, {22, 10, 162, 162}},
        {390, 1, {206, 10, 162, 162}},
        {390, 2, {22, 194, 162, 162}},
        {390, 5, {206, 378, 162, 162}},
        // Wider: three fit, and full rows spread over the width.
        {600, 2, {416, 10, 162, 162}},
        {600, 3, {22, 194, 162, 162}},
        // Narrower than two items: one column at the left inset.
        {300, 1, {22, 194, 162, 162}},
    };
    CollectionViewFlowLayout layout = twoColumns();
    for (const auto& c : cases)
        EXPECT_EQ(layout.frameForItem(c.item, c.width), c.frame) << c.width << " item " << c.item;
    // With no items the height is just the top and bottom insets, 10 + 22.
    EXPECT_EQ(layout.contentSize(0, 390), (Size{390, 32}));
    EXPECT_EQ(layout.contentSize(3, 390), (Size{390, 10 + 162 + 22 + 162 + 22}));
}

TEST_F(CollectionViewTest, OnlyTheTilesInViewExistAndScrolledAwayTilesAreReused)
{
    // 844 points show rows 0 to 4 (each 184 points apart): ten tiles of a thousand.
    EXPECT_EQ(shownItems(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // 500 rows of 162, 499 gaps of 22 between them, the top inset of 10 and the bottom inset of
    // 22.
    EXPECT_EQ(grid->contentSize().height, 10 + 500 * 162 + 499 * 22 + 22);
    // Layout after each 300-point step makes cells leave and be reused; the last offset set is
    // 19800.
    for (double y = 0; y < 20000; y += 300) {
        grid->setContentOffset({0, y});
        window->layoutWindow();
    }
    auto shown = shownItems();
    // At offset 19800, row 106 ends at 10 + 106 × 184 + 162 = 19676, above the view, and row 107
    // ends at 19860. The first item shown is therefore row 107's left tile: 19628 / 184 truncates
    // to 106, and 106 × 2 + 2 = 214.
    EXPECT_EQ(*shown.begin(), (19800 - 10 - 162) / 184 * 2 + 2);
    EXPECT_LE(items->cellsMade, 14); // what one screen and a row more needs, never more
    // Item 0 scrolled out long ago, so no cell stands for it.
    EXPECT_EQ(grid->cellForItemAt(IndexPath::forItem(0)), nullptr);
}

TEST_F(CollectionViewTest, AScrollDrawsOnlyTheRoundedTilesThatCameIntoView)
{
    // reloadData configures the shown cells again, this time as rounded, clipped tiles, before the
    // first render.
    items->roundedTiles = true;
    grid->reloadData();
    window->render();
    EXPECT_EQ(items->draws, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1},
                                                {9, 1}}));
    // 100 points down, row 5 comes into view under the five rows already drawn.
    grid->setContentOffset({0, 100});
    window->render();
    EXPECT_EQ(items->draws, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1},
                                                {9, 1}, {10, 1}, {11, 1}}));
    // A tile whose content changes is drawn again; the others are not.
    grid->reloadItems({IndexPath::forItem(3)});
    window->render();
    // reloadItems builds a new CountingLabel for item 3, so its count goes from 1 to 2 while item
    // 2's stays at 1.
    EXPECT_EQ(items->draws[3], 2);
    EXPECT_EQ(items->draws[2], 1);
}

TEST_F(CollectionViewTest, ItemAtAPointIsTheTileUnderItAndGapsHaveNone)
{
    // At offset 0, item 0 spans x 22 to 184 and y 10 to 172, item 1 starts at x 206, and item 2 at
    // y 194. So (367, 171) is just inside item 1's corner. (195, 100) falls between the columns,
    // (30, 180) between the rows, and (10, 200) and (380, 560) in the side insets.
    struct Case {
        Point point;
        std::optional<int> item;
    } cases[] = {
        {{30, 20}, 0}, {{367, 171}, 1}, {{195, 100}, std::nullopt}, {{30, 180}, std::nullopt},
        {{30, 200}, 2}, {{10, 200}, std::nullopt}, {{380, 560}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto found = grid->indexPathForItemAtPoint(c.point);
        EXPECT_EQ(found ? std::optional<int>(found->item) : std::nullopt, c.item) << c.point.x << "," << c.point.y;
    }
}

TEST_F(CollectionViewTest, ReloadsAskTheDataSourceAgainForWhatIsShown)
{
    // One reloaded item costs exactly one configure call once layout runs.
    int before = items->configured;
    grid->reloadItems({IndexPath::forItem(3)});
    window->layoutWindow();
    EXPECT_EQ(items->configured, before + 1);
    items->count = 3;
    grid->reloadData();
    EXPECT_EQ(shownItems(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(grid->numberOfItems(), 3);
}

TEST_F(CollectionViewTest, BatchUpdatesCountAgainAndCompleteAfterTheirAnimation)
{
    items->count = 4;
    grid->reloadData();
    window->layoutWindow();
    bool completed = false;
    // The data source must report the count after the update: four old items plus one insert gives
    // five.
    items->count = 5;
    grid->performBatchUpdates([&] { grid->insertItems({IndexPath::forItem(4)}); }, [&](bool) { completed = true; });
    EXPECT_EQ(grid->numberOfItems(), 5);
    ASSERT_NE(grid->cellForItemAt(IndexPath::forItem(4)), nullptr);
    EXPECT_FALSE(completed);
    harness.advance(CollectionView::batchAnimationDuration + 0.05);
    EXPECT_TRUE(completed);
    items->count = 3;
    // Three does not equal five less one deletion, so the batch is refused and the process dies
    // with this message.
    EXPECT_DEATH(grid->performBatchUpdates([&] { grid->deleteItems({IndexPath::forItem(0)}); }), "invalid batch update");
}

TEST_F(CollectionViewTest, ATapSelectsItsTileAndAScrollOrAPressThatLiftsADragDoesNot)
{
    grid->setDragInteractionEnabled(true);
    // The tap lands on item 0 and the upward drag scrolls. Drag interaction is on, so the long
    // press lifts a drag; neither the drag nor the press selects.
    harness.tap({100, 100});
    harness.drag({{300, 600}, {300, 300}});
    harness.longPress({100, 300});
    EXPECT_EQ(items->selected, (std::vector<int>{0}));
    EXPECT_GT(grid->contentOffset().y, 0);
}

// A view the grid holds over its tiles, as a dimming overlay is: what lands on it stays there, while the
// tile brought in front of it still takes its taps.
TEST_F(CollectionViewTest, ATapOnAViewLaidOverTheTilesSelectsNothing)
{
    // The cover spans the grid's bounds above the tiles added before it, so the first tap hits the
    // cover. Only tile 1, raised above it, takes the second tap.
    auto cover = std::make_shared<View>(grid->bounds());
    cover->setBackgroundColor(Color::black());
    cover->setAlpha(0.6);
    grid->addSubview(cover);
    grid->bringSubviewToFront(grid->cellForItemAt(IndexPath::forItem(1)).get());
    window->layoutWindow();
    harness.tap({100, 100});
    harness.tap(harness.frameInWindow(*grid->cellForItemAt(IndexPath::forItem(1))).center());
    EXPECT_EQ(items->selected, (std::vector<int>{1}));
}

TEST_F(CollectionViewTest, AGridThatAllowsNoSelectionIgnoresTapsOnItsTiles)
{
    // (300, 100) is inside item 1, x 206 to 368, so the list shows which tap went through.
    grid->setAllowsSelection(false);
    harness.tap({100, 100});
    grid->setAllowsSelection(true);
    harness.tap({300, 100});
    EXPECT_EQ(items->selected, (std::vector<int>{1}));
}

TEST_F(CollectionViewTest, ScrollingToAnItemPlacesItWithinTheContentInsets)
{
    grid->setContentInset({0, 0, 300, 0});
    // Item 20 is in row 10, which starts at 10 + 10 × 184 = 1850. The bottom inset of 300 leaves
    // 544 usable points, and centring puts the row's middle at half of that, 272. Item 0 at the
    // bottom would need a negative offset, which clamps to 0.
    struct Case {
        int item;
        CollectionView::ScrollPosition position;
        double offset;
    } cases[] = {
        {20, CollectionView::ScrollPosition::top, 10 + 10 * 184},
        {20, CollectionView::ScrollPosition::bottom, 10 + 10 * 184 + 162 - 844 + 300},
        {20, CollectionView::ScrollPosition::centeredVertically, 10 + 10 * 184 + 81 - 272},
        {0, CollectionView::ScrollPosition::bottom, 0},
    };
    for (const auto& c : cases) {
        grid->scrollToItem(IndexPath::forItem(c.item), c.position, false);
        EXPECT_DOUBLE_EQ(grid->contentOffset().y, c.offset) << c.item;
    }
    // The bottom inset lets the last row rise above the room it keeps free.
    grid->scrollToItem(IndexPath::forItem(999), CollectionView::ScrollPosition::bottom, true);
    EXPECT_TRUE(grid->isScrollAnimating());
    harness.advance(ScrollView::scrollAnimationDuration + 0.05);
    EXPECT_FALSE(grid->isScrollAnimating());
    // Item 999 is the right tile of row 499, ending at 10 + 499 × 184 + 162 = 91988, so the offset
    // becomes 91444.
    EXPECT_DOUBLE_EQ(grid->contentOffset().y, grid->frameForItem(IndexPath::forItem(999)).maxY() - 844 + 300);
    EXPECT_TRUE(shownItems().count(999));
}

TEST_F(CollectionViewTest, ContentUnderTheBarsStartsAndEndsInsideTheSafeArea)
{
    grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustmentBehavior::automatic);
    window->layoutWindow();
    // On the phone profile the safe area keeps 47 points at the top and 34 at the bottom.
    // Automatic adjustment adds both to the inset.
    EXPECT_EQ(grid->adjustedContentInset(), (EdgeInsets{47, 0, 34, 0}));
    EXPECT_EQ(grid->contentOffset().y, -47);
    // A window point 20 points below the safe-area top converts to a grid point over item 0.
    EXPECT_EQ(grid->indexPathForItemAtPoint(grid->convertPointFrom({30, 47 + 20}, nullptr))->item, 0);
    // A huge offset clamps to the content height plus the bottom inset, less the view's 844
    // points.
    grid->setContentOffset({0, 1e9});
    EXPECT_EQ(grid->contentOffset().y, grid->contentSize().height + 34 - 844);
}

TEST_F(CollectionViewTest, AlwaysBouncingContentThatFitsFollowsADragAndSpringsBack)
{
    // Two items fit in one row, so without alwaysBounceVertical there is nothing to scroll.
    items->count = 2;
    grid->reloadData();
    window->layoutWindow();
    grid->setAlwaysBounceVertical(true);
    harness.touchDown({300, 400});
    for (int step = 1; step <= 4; ++step)
        harness.touchMove({300, 400 + 30.0 * step});
    EXPECT_LT(grid->contentOffset().y, -20);
    harness.touchUp();
    harness.advance(ScrollView::scrollAnimationDuration + 0.05);
    // After release the content springs back to 0, and the drag selected nothing.
    EXPECT_EQ(grid->contentOffset().y, 0);
    EXPECT_TRUE(items->selected.empty());
}

} // namespace
