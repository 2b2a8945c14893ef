/*
 * Tests that each escape press closes only the frontmost thing: an open menu, then a drag, then an
 * active search, then the presented sheet. The fixture presents a sheet holding a search bar at
 * the top and a drop area below. The drop area holds a tile that has a context menu and a drag
 * interaction. `pressEscape` sends the cancel-operation key and advances the clock one second so
 * any dismissal finishes, and `sheetIsShown` checks whether the sheet is still presented.
 */
#include "kit/services/ItemProvider.h"
#include "kit/testing/Harness.h"
#include "kit/ui/Button.h"
#include "kit/ui/ContextMenuInteraction.h"
#include "kit/ui/DragInteraction.h"
#include "kit/ui/KeyRouting.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuPresentation.h"
#include "kit/ui/SearchController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Built from the cancel-operation kind; every test presses this key.
constexpr KeyAction escape = KeyAction::Kind::cancelOperation;

// A tile with a menu and a drag, as a project tile has, and a place to drop it.
class Tile final : public View, public ContextMenuInteractionDelegate, public DragInteractionDelegate {
public:
    // Titles of menu actions that ran. Staying empty after escape shows that escape did not pick
    // an action.
    std::vector<std::string> chosen;

    std::optional<ContextMenuConfiguration> contextMenuInteractionConfigurationForMenuAtLocation(ContextMenuInteraction&,
                                                                                               Point) override
    {
        // The menu is built when the provider runs, and both actions share one handler that
        // records the action's title.
        return ContextMenuConfiguration{std::nullopt, [this] {
            auto choose = [this](MenuAction& action) { chosen.push_back(action.title); };
            return Menu::make("", {MenuAction::make("Rename", {}, choose), MenuAction::make("Delete", {}, choose)});
        }};
    }
    std::vector<DragItem> itemsForBeginningDrag(DragInteraction&, Point) override
    {
        // The drag item carries a string and no local object.
        return {{ItemProvider::withObject(std::string("Augusta")), {}}};
    }
};

// Accepts every drag as a move and records only its exit and its drop, so a test can tell an
// abandoned drag from a completed one.
class DropArea final : public View, public DragDestination {
public:
    std::vector<std::string> heard;
    bool canHandleDrag(const DragSession&) override { return true; }
    DropProposal dragDidUpdate(const DragSession&) override { return {DropOperation::move}; }
    void dragDidExit(const DragSession&) override { heard.push_back("exit"); }
    void performDrag(const DragSession&) override { heard.push_back("drop"); }
};

// Escape over a sheet that holds a tile, a drop area and a search field: one press closes one thing.
class EscapeKeyRoutingTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::desktop(1)};
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<Window> window = harness.makeWindow(root);
    std::shared_ptr<ViewController> sheet = std::make_shared<ViewController>();
    std::shared_ptr<Tile> tile = makeView<Tile>();
    std::shared_ptr<DropArea> dropArea = makeView<DropArea>();
    std::shared_ptr<SearchController> search = SearchController::make();

    void SetUp() override
    {
        auto& view = *sheet->view();
        search->sharedSearchBar()->setFrame({{0, 0}, {400, SearchBar::height}});
        view.addSubview(search->sharedSearchBar());
        // The drop area spans y 100–400 under the search bar. The tile is its subview, so the drag
        // starts over the drop area.
        dropArea->setFrame({{0, 100}, {400, 300}});
        view.addSubview(dropArea);
        tile->setFrame({{20, 20}, {100, 100}});
        tile->addInteraction(std::make_shared<ContextMenuInteraction>(tile.get()));
        tile->addInteraction(std::make_shared<DragInteraction>(tile.get()));
        dropArea->addSubview(tile);
        // The sheet is presented with animation, so a second is advanced before checking that it
        // is up.
        root->present(sheet, true);
        harness.advance(1);
        ASSERT_EQ(root->presentedViewController(), sheet);
    }

    bool sheetIsShown() const { return root->presentedViewController() == sheet; }

    void pressEscape()
    {
        harness.pressKey(escape);
        harness.advance(1);
    }

    // The tile held, then moved: the drag is under way over the drop area.
    void liftTheTile()
    {
        Point start = harness.centerOf(*tile);
        harness.touchDown(start);
        // Holding past the lift delay and then moving twice by (40,40) starts the drag; the
        // assertion stops the test if no session exists.
        harness.advance(DragLiftGestureRecognizer::liftDelay + 0.05);
        harness.touchMove({start.x + 40, start.y + 40});
        harness.touchMove({start.x + 80, start.y + 80});
        ASSERT_TRUE(DragSession::current());
    }
};

TEST_F(EscapeKeyRoutingTest, EscapeClosesATilesMenuAndLeavesTheSheet)
{
    // Counts the window's subviews before the menu opens, to check the count after escape.
    std::size_t shown = window->subviews().size();
    ASSERT_TRUE(harness.secondaryClick(harness.centerOf(*tile)));
    harness.advance(1);
    ASSERT_TRUE(harness.isMenuShown());

    pressEscape();
    EXPECT_FALSE(harness.isMenuShown());
    EXPECT_TRUE(sheetIsShown());
    EXPECT_EQ(window->subviews().size(), shown) << "the menu stays on screen";
    EXPECT_TRUE(tile->chosen.empty());

    // With the menu gone, the next press reaches the sheet.
    pressEscape();
    EXPECT_FALSE(sheetIsShown());
}

TEST_F(EscapeKeyRoutingTest, EscapeClosesAButtonsMenuWithoutASheet)
{
    // The sheet is removed without animation, so the button on the root view is frontmost when the
    // menu opens.
    sheet->dismiss(false);
    harness.advance(1);
    auto holes = makeView<Button>(Button::Type::system);
    holes->setTitle("9");
    holes->setFrame({{20, 20}, {60, 40}});
    holes->setMenu(Menu::make("", {MenuAction::make("3"), MenuAction::make("9")}));
    holes->setShowsMenuAsPrimaryAction(true);
    root->view()->addSubview(holes);
    harness.tap(*holes);
    harness.advance(1);
    ASSERT_TRUE(harness.isMenuShown());

    // `pressKey` reports whether anything handled the key. It is true while the menu is open and
    // false once nothing is left.
    EXPECT_TRUE(harness.pressKey(escape));
    harness.advance(1);
    EXPECT_FALSE(harness.isMenuShown());
    EXPECT_FALSE(harness.pressKey(escape)) << "nothing is left to close";
}

TEST_F(EscapeKeyRoutingTest, EscapeEndsADragAndLeavesTheSheetThenTheReleaseDropsNothing)
{
    ASSERT_NO_FATAL_FAILURE(liftTheTile());
    auto drag = DragSession::current();
    EXPECT_FALSE(harness.isMenuShown()) << "the held press's menu gives way to the drag";

    pressEscape();
    // Escape ends the session before the finger lifts. The later release then reaches the drop
    // area only as an exit, with no drop.
    EXPECT_TRUE(drag->hasEnded());
    EXPECT_TRUE(sheetIsShown());
    harness.touchUp();
    harness.advance(1);
    EXPECT_EQ(dropArea->heard, std::vector<std::string>{"exit"});

    pressEscape();
    EXPECT_FALSE(sheetIsShown());
}

TEST_F(EscapeKeyRoutingTest, EscapeInTheSearchFieldEndsTheSearchBeforeTheSheet)
{
    // Tapping the field and typing makes the search active.
    harness.tap(search->searchBar().searchTextField());
    harness.typeText("Aug");
    ASSERT_TRUE(search->isActive());

    pressEscape();
    EXPECT_FALSE(search->isActive());
    // Ending the search clears its text and takes focus from the field.
    EXPECT_EQ(search->searchBar().text(), "");
    EXPECT_FALSE(search->searchBar().searchTextField().isFirstResponder());
    EXPECT_TRUE(sheetIsShown());

    pressEscape();
    EXPECT_FALSE(sheetIsShown());
}

TEST_F(EscapeKeyRoutingTest, AMenuGoesBeforeTheSearchAndTheSearchBeforeTheSheet)
{
    harness.tap(search->searchBar().searchTextField());
    harness.typeText("Aug");
    // Opening the tile's menu during the search puts the menu in front, so three presses are
    // needed to close everything.
    ASSERT_TRUE(harness.secondaryClick(harness.centerOf(*tile)));
    harness.advance(1);
    ASSERT_TRUE(harness.isMenuShown());

    pressEscape();
    EXPECT_FALSE(harness.isMenuShown());
    EXPECT_TRUE(search->isActive());
    pressEscape();
    EXPECT_FALSE(search->isActive());
    EXPECT_TRUE(sheetIsShown());
    pressEscape();
    EXPECT_FALSE(sheetIsShown());
}

} // namespace
