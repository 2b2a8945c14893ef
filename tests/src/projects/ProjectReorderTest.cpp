/*
 * Tests reordering and drops on the project grids through the harness's simulated lift-and-drag.
 * It checks the console lines printed, the screen's data, the stored order and the names the tiles
 * show. DragSource is a label elsewhere in the window whose drag carries a replaceable item
 * provider, standing in for drops from outside the grid. The fixture shows names A to D and saves
 * them first, so every read-back starts from that order.
 */
#include "kit/services/ItemProvider.h"
#include "kit/ui/DragInteraction.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/projects/SavedCoursesViewController.h"
#include "src/projects/ViewController0.h"
#include "tests/src/projects/ProjectsTestSupport.h"

#include <gtest/gtest.h>

#include <future>

using namespace tarvel;
using namespace tarvel::testing;

namespace {

// Lines the console printed since `from`.
std::vector<std::string> linesSince(const kit::Harness& harness, size_t from)
{
    auto lines = harness.consoleLines();
    // Clamping `from` keeps the begin iterator within the range if the console holds fewer lines
    // than `from`.
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end()};
}

// A label elsewhere in the application whose drag carries `provider`.
class DragSource : public kit::DragInteractionDelegate, public std::enable_shared_from_this<DragSource> {
public:
    // Carries a plain string by default; tests swap in other providers before dragging.
    std::shared_ptr<kit::ItemProvider> provider = kit::ItemProvider::withObject(std::string("Dropped Course"));
    std::vector<kit::DragItem> itemsForBeginningDrag(kit::DragInteraction&, kit::Point) override
    {
        // One drag item holding the provider, with its second field left default.
        return {{provider, {}}};
    }
};

class ProjectReorderTest : public ::testing::Test {
protected:
    kit::Harness harness;
    ShownGrid<SavedCoursesViewController> shown{harness};

    std::shared_ptr<DragSource> source = std::make_shared<DragSource>();
    std::shared_ptr<kit::Label> label = std::make_shared<kit::Label>("Drag me");

    // Saving here makes the store match the shown names, so the "Loaded data" line after a drop
    // reflects only the drop.
    void SetUp() override
    {
        shown.showNames({"A", "B", "C", "D"});
        shown.screen->saveProjects();
        label->setUserInteractionEnabled(true);
        label->setFrame({20, 760, 200, 40});
        // The interaction gets a raw delegate pointer; the fixture's `source` keeps the delegate
        // alive for the whole test.
        label->addInteraction(std::make_shared<kit::DragInteraction>(source.get()));
        shown.window->addSubview(label);
    }
};

// A drop from item 2 to item 1 prints exactly three lines: the move, the save and the read-back,
// in that order. Advancing past the batch animation must add nothing more.
TEST_F(ProjectReorderTest, ADroppedTilePrintsTheMoveTheEarlierOrderAndThenTheSavedOrder)
{
    size_t from = harness.consoleLines().size();
    harness.liftAndDrag({shown.tileCenter(2), shown.tileCenter(1)});
    // Saved with the drop, so what the store reads back is the new order.
    EXPECT_EQ(linesSince(harness, from), (Names{"Removing item at index 2 and adding to index 1",
                                                "Data saved to UserDefaults: [\"A\", \"C\", \"B\", \"D\"]",
                                                "Loaded data from UserDefaults: [\"A\", \"C\", \"B\", \"D\"]"}));
    harness.advance(kit::CollectionView::batchAnimationDuration + 0.05);
    EXPECT_EQ(linesSince(harness, from).size(), 3u) << "nothing more once the animation ends";
    EXPECT_EQ(shown.screen->data, (Names{"A", "C", "B", "D"}));
    EXPECT_EQ(storedDragAndDropData(), (Names{"A", "C", "B", "D"}));
    EXPECT_EQ(shown.tileNames(), (Names{"A", "C", "B", "D"}));
}

// The program may end while the tiles still move: the new order is in the store's file by then.
TEST_F(ProjectReorderTest, ADropIsInTheStoresFileBeforeItsAnimationEnds)
{
    // readFromFile flushes and opens a separate store on the same file, so this checks the written
    // file while the animation is still running.
    harness.liftAndDrag({shown.tileCenter(2), shown.tileCenter(1)});
    auto stored = tarvel::testing::StoredProjects::readFromFile();
    EXPECT_EQ(stored.order, (Names{"A", "C", "B", "D"}));
}

// Neither a drop on item 0 nor a drop at a point off any tile prints anything or changes data.
TEST_F(ProjectReorderTest, NothingCanBeDroppedOnTheFirstPositionOrBetweenTiles)
{
    size_t from = harness.consoleLines().size();
    harness.liftAndDrag({shown.tileCenter(3), shown.tileCenter(0)});
    harness.liftAndDrag({shown.tileCenter(3), {195, 100}});
    harness.advance(1);
    EXPECT_TRUE(linesSince(harness, from).empty());
    EXPECT_EQ(shown.screen->data, (Names{"A", "B", "C", "D"}));
}

TEST_F(ProjectReorderTest, TheDataSourceMovePrintsTheListAndWhatWasSaved)
{
    size_t from = harness.consoleLines().size();
    // Calling the data-source move directly, item 0 to 3, prints the new list and the saved list.
    // On this screen item 0 may move.
    shown.screen->collectionViewMoveItemAt(shown.grid(), kit::IndexPath::forItem(0), kit::IndexPath::forItem(3));
    EXPECT_EQ(linesSince(harness, from), (Names{"Data array: [\"B\", \"C\", \"D\", \"A\"]",
                                                "Saved data: [\"B\", \"C\", \"D\", \"A\"]"}));
    EXPECT_TRUE(shown.screen->collectionViewCanMoveItemAt(shown.grid(), kit::IndexPath::forItem(0)));
}

// The placeholder resolves asynchronously, so runUntil waits for the fifth entry. The string is
// inserted at the drop index, and its tile has one image view with an empty image because no
// picture is mapped.
TEST_F(ProjectReorderTest, AStringFromAnotherViewBecomesANewEntryWithoutAPicture)
{
    size_t from = harness.consoleLines().size();
    harness.liftAndDrag({harness.centerOf(*label), shown.tileCenter(2)});
    ASSERT_TRUE(harness.runUntil([&] { return shown.screen->data.size() == 5; }));
    EXPECT_EQ(shown.screen->data, (Names{"A", "B", "Dropped Course", "C", "D"}));
    EXPECT_EQ(linesSince(harness, from),
              (Names{"Data saved to UserDefaults: [\"A\", \"B\", \"Dropped Course\", \"C\", \"D\"]",
                     "Loaded data from UserDefaults: [\"A\", \"B\", \"Dropped Course\", \"C\", \"D\"]"}));
    harness.advance(1);
    EXPECT_EQ(shown.tileNames()[2], "Dropped Course");
    auto pictures = harness.findViews<kit::ImageView>(shown.tile(2).get());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(pictures.front()->image().isEmpty());
}

// A provider with an image and no text: the grid drops back to four items, nothing is printed and
// data is unchanged.
TEST_F(ProjectReorderTest, AnItemWithoutTextTakesItsPlaceholderAwayAndPrintsNothing)
{
    source->provider = kit::ItemProvider::withObject(kit::Image());
    size_t from = harness.consoleLines().size();
    harness.liftAndDrag({harness.centerOf(*label), shown.tileCenter(2)});
    ASSERT_TRUE(harness.runUntil([&] { return shown.grid().numberOfItems() == 4; }));
    EXPECT_TRUE(linesSince(harness, from).empty());
    EXPECT_EQ(shown.screen->data, (Names{"A", "B", "C", "D"}));
}

TEST_F(ProjectReorderTest, ADropThatFinishesAfterTheScreenIsGoneChangesNothing)
{
    // The gate holds the provider's data load open until the screen has been released.
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> opened = gate->get_future().share();
    source->provider = std::make_shared<kit::ItemProvider>();
    source->provider->registerDataRepresentation(kit::ContentType::plainText(), [opened]() -> kit::Result<kit::Data> {
        opened.wait();
        return kit::dataFromString("Late Course");
    });
    harness.liftAndDrag({harness.centerOf(*label), shown.tileCenter(2)});
    std::weak_ptr<SavedCoursesViewController> screen = shown.screen;
    // All three strong references to the screen are dropped, and expired() confirms nothing else
    // keeps it alive.
    shown.window->setRootViewController(nullptr);
    shown.navigation = nullptr;
    shown.screen = nullptr;
    EXPECT_TRUE(screen.expired());
    size_t from = harness.consoleLines().size();
    gate->set_value();
    ASSERT_TRUE(harness.runUntil([&] { return !linesSince(harness, from).empty(); }));
    // The late completion prints a save of an empty list and a read-back, while the stored order
    // stays A to D.
    EXPECT_EQ(linesSince(harness, from), (Names{"Data saved to UserDefaults: []",
                                                "Loaded data from UserDefaults: [\"A\", \"B\", \"C\", \"D\"]"}));
    EXPECT_EQ(storedDragAndDropData(), (Names{"A", "B", "C", "D"}));
}

// On this screen tile 0 shows "New Video" whatever data[0] holds. Dragging it to the end moves
// "A", the entry under it, and the first tile still reads "New Video".
TEST(ProjectReorderOnMyProjectsTest, DraggingNewVideoMovesTheEntryUnderIt)
{
    kit::Harness harness;
    ShownGrid<ViewController0> shown(harness);
    shown.showNames({"A", "B", "C", "D"});
    harness.liftAndDrag({shown.tileCenter(0), shown.tileCenter(3)});
    harness.advance(1);
    EXPECT_EQ(shown.screen->data, (Names{"B", "C", "D", "A"}));
    EXPECT_EQ(shown.tileNames(), (Names{"New Video", "C", "D", "A"}));
}

// While a search is active, a drag leaves data as it is and canMoveItemAt returns false.
TEST(ProjectReorderOnMyProjectsTest, NoReorderWhileTheSearchIsActive)
{
    kit::Harness harness;
    ShownGrid<ViewController0> shown(harness);
    shown.showNames({"Golf A", "Golf B", "Golf C"});
    shown.search("golf");
    harness.liftAndDrag({shown.tileCenter(2), shown.tileCenter(1)});
    harness.advance(1);
    EXPECT_EQ(shown.screen->data, (Names{"Golf A", "Golf B", "Golf C"}));
    EXPECT_FALSE(shown.screen->collectionViewCanMoveItemAt(shown.grid(), kit::IndexPath::forItem(1)));
}

} // namespace
