/*
 * Tests drag and drop on a two-column grid of four named tiles, and the context menu each tile
 * carries. `Names` is data source, drag and drop delegate, menu delegate and drag source for a
 * label, all at once. It records each can-handle check and each drop in `log`, and the tests
 * compare that log and `names` after the harness simulates presses, holds and drags. A tile
 * dropped on its own grid is moved within `names`. An item dragged from the label is parked in a
 * placeholder cell, which a test later commits or deletes. `SetUp` registers the cells and
 * delegates before laying out the window, so `centerOfItem` has frames to read.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/services/ItemProvider.h"
#include "kit/testing/Harness.h"
#include "kit/ui/CollectionViewDrop.h"
#include "kit/ui/ContextMenuInteraction.h"
#include "kit/ui/DragInteraction.h"
#include "kit/ui/Label.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuPresentation.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// A grid of named tiles that takes drops: tiles of its own move, other items wait in a placeholder for
// their text. It also gives each tile a menu.
class Names : public CollectionViewDataSource, public CollectionViewDragDelegate, public CollectionViewDropDelegate,
              public ContextMenuInteractionDelegate, public DragInteractionDelegate,
              public std::enable_shared_from_this<Names> {
public:
    // Backing list for the only section: item i shows `names[i]`. Moves and committed placeholders
    // edit it in place.
    std::vector<std::string> names{"a", "b", "c", "d"};
    // Entries are "can handle", "move S to T" and "placeholder at T", in call order.
    std::vector<std::string> log;
    // Set only when a dropped item has no source index path, that is, when it came from outside
    // the grid.
    std::shared_ptr<CollectionViewDropPlaceholderContext> placeholder;
    // When false, every session is refused, but the check is still logged.
    bool handles = true;

    int collectionViewNumberOfItemsInSection(CollectionView&, int) override { return static_cast<int>(names.size()); }
    std::shared_ptr<CollectionViewCell> collectionViewCellForItemAt(CollectionView& view, IndexPath indexPath) override
    {
        auto cell = view.dequeueReusableCell("Cell", indexPath);
        // Reused cells come back with their interactions, so a menu interaction is added only to a
        // cell that has none yet.
        if (cell->interactions().empty())
            cell->addInteraction(std::make_shared<ContextMenuInteraction>(this));
        return cell;
    }
    std::vector<DragItem> collectionViewItemsForBeginningDragSessionAt(CollectionView&, IndexPath indexPath) override
    {
        const std::string& name = names.at(static_cast<size_t>(indexPath.item));
        // The name is also stored as the item's local object, which the drop handler reads back
        // with `any_cast`.
        return {{ItemProvider::withObject(name), name}};
    }
    bool collectionViewCanHandleDropSession(CollectionView&, const DragSession& session) override
    {
        log.push_back("can handle");
        // Both the grid and the label sit in the same window, so their drags are local and pass
        // this check while `handles` is true.
        return handles && session.isLocal();
    }
    CollectionViewDropProposal collectionViewDropSessionDidUpdate(CollectionView&, const DragSession&,
                                                                  std::optional<IndexPath> destination) override
    {
        // Over no tile the default-built proposal is returned; the test that releases over empty
        // space expects no move.
        if (!destination)
            return {};
        return {DropOperation::move, CollectionViewDropProposal::Intent::insertAtDestinationIndexPath};
    }
    void collectionViewPerformDropWithCoordinator(CollectionView& view, CollectionViewDropCoordinator& coordinator) override
    {
        // Dropping tile 3 onto tile 1 gives `to` = 1.
        int to = coordinator.destinationIndexPath()->item;
        for (const auto& item : coordinator.items()) {
            // A source index path is present only for a tile of this grid.
            if (item.sourceIndexPath) {
                log.push_back("move " + std::to_string(item.sourceIndexPath->item) + " to " + std::to_string(to));
                // The model edit and `moveItem` share one batch so the grid's item count matches
                // the data source at the end. Example: a,b,c,d with source 3 and `to` 1: erasing
                // index 3 gives a,b,c, then inserting "d" at 1 gives a,d,b,c.
                view.performBatchUpdates([&] {
                    names.erase(names.begin() + item.sourceIndexPath->item);
                    names.insert(names.begin() + to, std::any_cast<std::string>(item.dragItem.localObject));
                    view.moveItem(*item.sourceIndexPath, IndexPath::forItem(to));
                });
                coordinator.dropItemToItemAt(item.dragItem, IndexPath::forItem(to));
            } else {
                log.push_back("placeholder at " + std::to_string(to));
                // The placeholder uses the "Placeholder" reuse identifier, and the grid shows one
                // extra item until it is committed or deleted.
                placeholder = coordinator.dropItemToPlaceholder(item.dragItem, {IndexPath::forItem(to), "Placeholder", {}});
            }
        }
    }
    std::optional<ContextMenuConfiguration> contextMenuInteractionConfigurationForMenuAtLocation(ContextMenuInteraction&,
                                                                                               Point) override
    {
        // The menu is built only when the provider runs, and it holds the single action "Rename".
        return ContextMenuConfiguration{std::nullopt, [] { return Menu::make("", {MenuAction::make("Rename")}); }};
    }
    std::vector<DragItem> itemsForBeginningDrag(DragInteraction&, Point) override
    {
        // No local object is given, so the drop handler finds no source index path and takes the
        // placeholder branch.
        return {{ItemProvider::withObject(std::string("dropped")), {}}};
    }
};

class DragAndDropTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();
    std::shared_ptr<Names> model = std::make_shared<Names>();
    std::shared_ptr<CollectionView> grid = std::make_shared<CollectionView>(Rect(0, 0, 390, 600), layout());
    std::shared_ptr<Label> source = std::make_shared<Label>("Drag me");

    // Width 390 less insets of 10 on each side leaves 370, which is exactly 180 + 10 + 180. That
    // gives two columns at x 10 and 200, and rows at y 10 and 120. Item centres are 0 (100,60), 1
    // (290,60), 2 (100,170) and 3 (290,170).
    static CollectionViewFlowLayout layout()
    {
        CollectionViewFlowLayout flow;
        flow.itemSize = {180, 100};
        flow.minimumInteritemSpacing = 10;
        flow.minimumLineSpacing = 10;
        flow.sectionInset = {10, 10, 10, 10};
        return flow;
    }

    void SetUp() override
    {
        // The "Placeholder" identifier must be registered before a drop can ask for a placeholder
        // cell.
        grid->registerCellClass("Cell");
        grid->registerCellClass("Placeholder");
        grid->setDataSource(model.get());
        grid->setDragDelegate(model.get());
        grid->setDropDelegate(model.get());
        grid->setDragInteractionEnabled(true);
        // Keeps the grid from adding safe-area insets, so item frames and the scroll-offset check
        // start from the layout alone.
        grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustmentBehavior::never);
        root.addSubview(grid);
        // The label sits below the 600-point-high grid, so pressing it never lands on a tile.
        source->setFrame({20, 700, 200, 40});
        source->setUserInteractionEnabled(true);
        source->addInteraction(std::make_shared<DragInteraction>(model.get()));
        root.addSubview(source);
        // Lays everything out before the tests ask for item frames.
        window->layoutWindow();
    }
    Point centerOfItem(int item) { return grid->frameForItem(IndexPath::forItem(item)).center(); }
};

TEST_F(DragAndDropTest, AHeldAndMovedTileDropsOntoAnotherPositionOfItsGrid)
{
    harness.liftAndDrag({centerOfItem(3), centerOfItem(1)});
    EXPECT_EQ(model->log, (std::vector<std::string>{"can handle", "move 3 to 1"}));
    EXPECT_EQ(model->names, (std::vector<std::string>{"a", "d", "b", "c"}));
    // The session is cleared once the drop completes.
    EXPECT_EQ(DragSession::current(), nullptr);
    EXPECT_EQ(grid->contentOffset().y, 0);
}

TEST_F(DragAndDropTest, APressOnAViewLaidOverTheTilesLiftsNoTile)
{
    // The cover is added as the grid's last subview, above the cells. It receives the press, so no
    // tile lifts and not even the can-handle check runs.
    auto cover = std::make_shared<View>(grid->bounds());
    cover->setBackgroundColor(Color::black());
    cover->setAlpha(0.6);
    grid->addSubview(cover);
    window->layoutWindow();
    harness.liftAndDrag({centerOfItem(3), centerOfItem(1)});
    EXPECT_TRUE(model->log.empty());
    EXPECT_EQ(model->names, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(DragSession::current(), nullptr);
}

TEST_F(DragAndDropTest, AMoveBeforeTheLiftScrollsOrDoesNothingAndNeverDrags)
{
    // A drag without the hold never starts a drag session, so no delegate call is logged.
    harness.drag({centerOfItem(2), centerOfItem(0)});
    EXPECT_TRUE(model->log.empty());
    EXPECT_EQ(model->names, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(DragAndDropTest, AHeldPressOpensTheMenuAndMovingOnClosesItAndDrags)
{
    Point from = centerOfItem(0);
    harness.touchDown(from);
    // Holding past the menu's press duration opens the menu before any movement.
    harness.advance(ContextMenuInteraction::pressDuration + 0.05);
    EXPECT_TRUE(MenuPresentation::isShown());
    // Four steps of (50,25) take the finger 200 right and 100 down of tile 0. That closes the menu
    // and starts a drag.
    for (int step = 1; step <= 4; ++step)
        harness.touchMove({from.x + 50.0 * step, from.y + 25.0 * step});
    EXPECT_FALSE(MenuPresentation::isShown());
    EXPECT_NE(DragSession::current(), nullptr);
    harness.touchUp(centerOfItem(3));
    // Tile 0 moved to 3: erasing gives b,c,d, and inserting "a" at 3 gives b,c,d,a.
    EXPECT_EQ(model->names, (std::vector<std::string>{"b", "c", "d", "a"}));
}

TEST_F(DragAndDropTest, AnItemFromAnotherViewWaitsInAPlaceholderUntilItsTextIsCommitted)
{
    harness.liftAndDrag({harness.centerOf(*source), centerOfItem(2)});
    ASSERT_NE(model->placeholder, nullptr);
    EXPECT_EQ(grid->numberOfItems(), 5);
    EXPECT_EQ(grid->cellForItemAt(IndexPath::forItem(2))->reuseIdentifier(), "Placeholder");
    std::optional<std::string> text;
    // The provider's callback may run off the main queue, so the value is handed to the main queue
    // before `text` is set. `runUntil` then spins the loop until it arrives.
    model->placeholder->dragItem().itemProvider->loadObject<std::string>([&](Result<std::string> loaded) {
        MainQueue::async([&text, value = loaded.value()] { text = value; });
    });
    ASSERT_TRUE(harness.runUntil([&] { return text.has_value(); }));
    // The commit hands over the placeholder's index path. The model must gain its item inside the
    // block so the grid's count stays at 5, and the placeholder cell becomes a normal "Cell".
    model->placeholder->commitInsertion([&](IndexPath at) { model->names.insert(model->names.begin() + at.item, *text); });
    EXPECT_EQ(model->names, (std::vector<std::string>{"a", "b", "dropped", "c", "d"}));
    EXPECT_EQ(grid->cellForItemAt(IndexPath::forItem(2))->reuseIdentifier(), "Cell");
    // A placeholder can be committed only once; a second commit reports false.
    EXPECT_FALSE(model->placeholder->commitInsertion({}));
}

TEST_F(DragAndDropTest, ADeletedPlaceholderLeavesTheGridAsItWas)
{
    harness.liftAndDrag({harness.centerOf(*source), centerOfItem(1)});
    ASSERT_NE(model->placeholder, nullptr);
    // Deleting the placeholder removes its extra item without touching `names`.
    EXPECT_TRUE(model->placeholder->deletePlaceholder());
    EXPECT_EQ(grid->numberOfItems(), 4);
    EXPECT_EQ(grid->cellForItemAt(IndexPath::forItem(1))->reuseIdentifier(), "Cell");
}

TEST_F(DragAndDropTest, AGridThatCannotHandleTheDragOrADropOverNoTileChangesNothing)
{
    // (380,580) lies below the last row, which ends at y 230, so there is no destination. The
    // check is still logged, but nothing moves.
    harness.liftAndDrag({centerOfItem(0), {380, 580}});
    model->handles = false;
    harness.liftAndDrag({centerOfItem(0), centerOfItem(2)});
    EXPECT_EQ(model->log, (std::vector<std::string>{"can handle", "can handle"}));
    EXPECT_EQ(model->names, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(DragAndDropTest, TheSecondaryButtonOpensTheMenuOfTheViewUnderIt)
{
    // The label has no menu interaction, so the click reports false; the tile has one, so it
    // reports true.
    EXPECT_FALSE(harness.secondaryClick(harness.centerOf(*source)));
    EXPECT_TRUE(harness.secondaryClick(centerOfItem(1)));
    ASSERT_TRUE(MenuPresentation::isShown());
    EXPECT_NE(MenuPresentation::shownMenu()->actionWithTitle("Rename"), nullptr);
}

} // namespace
