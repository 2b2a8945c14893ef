/*
 * Tests the long-press and secondary-click menu of the project tiles (Rename, New Image, Delete)
 * on both grid screens, through a kit::Harness. The ProjectMenuTest fixture shows four projects
 * with a duplicated "Pebble" and three pictures, so tests can check that changes made to one of
 * two equal names touch only that entry. Renames are driven through the menu, the name field and
 * Return. Results are read from the screen's data, searchData and imageDict, from the store's
 * per-name settings keys, and from the console.
 */
#include "kit/foundation/KeyedUnarchiver.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Button.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuPresentation.h"
#include "src/projects/SavedCoursesViewController.h"
#include "src/projects/ViewController0.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/src/projects/ProjectsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarvel;
using namespace tarvel::testing;

namespace {

// Unarchives the stored imageDict; value() throws if the stored object is not a string dictionary.
Map storedImageDict() { return unarchived(DefaultsKeys::imageDict).stringDictionary().value(); }

class ProjectMenuTest : public ::testing::Test {
protected:
    kit::Harness harness;
    // shown is built when the fixture is, before SetUp, so SetUp can set imageDict on a screen
    // that already exists.
    ShownGrid<SavedCoursesViewController> shown{harness};

    void SetUp() override
    {
        shown.screen->imageDict = {{"Augusta", "golfCourse0"}, {"Pebble", "golfCourse12"}, {"St Andrews", "golfCourse5"}};
        // "Pebble" appears at indexes 1 and 3 with one picture between them. "St Andrews" is the
        // only third name.
        shown.showNames({"Augusta", "Pebble", "St Andrews", "Pebble"});
    }

    // Opening the menu needs 0.3 s after the long press. The assertion fails the test if no menu
    // appeared.
    void openMenu(int item)
    {
        harness.longPress(shown.tileCenter(item));
        harness.advance(0.3);
        ASSERT_TRUE(kit::MenuPresentation::isShown());
    }

    // Rename from the menu, with the field's text replaced by `typed` (a paste, then Return).
    void rename(int item, const std::string& typed)
    {
        openMenu(item);
        harness.chooseMenuAction("Rename");
        harness.advance(0.5);
        shown.nameField(item)->selectAll();
        harness.pasteText(typed);
        harness.pressReturn();
        harness.advance(0.5);
    }

    // The screen goes under a pushed one and comes back: the list is rebuilt from the store.
    void expectSurvivesReappearance(const Names& data, const std::string& name, const std::string& image)
    {
        // Pushing and popping a plain ViewController makes the screen disappear and reappear,
        // which rebuilds data and imageDict from the store.
        shown.navigation->pushViewController(std::make_shared<kit::ViewController>(), false);
        harness.advance(0.5);
        shown.navigation->popViewController(false);
        harness.advance(0.5);
        EXPECT_EQ(shown.screen->data, data) << "on the next appearance";
        auto found = shown.screen->imageDict.find(name);
        EXPECT_EQ(found == shown.screen->imageDict.end() ? "<none>" : found->second, image) << "on the next appearance";
    }
};

TEST_F(ProjectMenuTest, ALongPressOrTheSecondaryButtonOpensRenameNewImageAndDelete)
{
    openMenu(1);
    auto menu = kit::MenuPresentation::shownMenu();
    std::vector<std::string> titles;
    for (const auto& child : menu->children)
        titles.push_back(child->title);
    // The menu holds exactly these three actions in this order, and only Delete is checked as
    // destructive.
    EXPECT_EQ(titles, (Names{"Rename", "New Image", "Delete"}));
    EXPECT_TRUE(menu->actionWithTitle("Delete")->isDestructive());
    // Opening the menu also records the tile as selectedIndexPath, which every menu action works
    // on.
    EXPECT_EQ(shown.screen->selectedIndexPath, kit::IndexPath::forItem(1));
    kit::MenuPresentation::dismiss();
    harness.advance(0.3);

    // secondaryClick reports whether a menu opened, and it selects the clicked tile just as a long
    // press does.
    EXPECT_TRUE(harness.secondaryClick(shown.tileCenter(2)));
    EXPECT_EQ(shown.screen->selectedIndexPath, kit::IndexPath::forItem(2));
}

TEST(ProjectMenuOnMyProjectsTest, NewVideoHasNoMenu)
{
    kit::Harness harness;
    ShownGrid<ViewController0> shown(harness);
    shown.showNames({"Augusta National Golf Club", "Second"});
    // The first tile here is "New Video": neither a long press nor a secondary click opens a menu
    // on it, while the next tile's secondary click does.
    harness.longPress(shown.tileCenter(0));
    EXPECT_FALSE(kit::MenuPresentation::isShown());
    EXPECT_FALSE(harness.secondaryClick(shown.tileCenter(0)));
    EXPECT_TRUE(harness.secondaryClick(shown.tileCenter(1)));
}

TEST_F(ProjectMenuTest, RenamingTrimsTheNameAndMovesItsPictureAndSettings)
{
    // A per-name setting is stored under the old name plus "cardTransparency" so the move to the
    // new name can be seen.
    store().set(kit::PropertyList(0.5), "St AndrewscardTransparency");
    // Surrounding spaces and the newline are trimmed, so the stored name becomes "Old Course".
    rename(2, "  Old Course \n");
    EXPECT_EQ(shown.screen->data, (Names{"Augusta", "Pebble", "Old Course", "Pebble"}));
    EXPECT_EQ(shown.screen->imageDict.count("St Andrews"), 0u);
    EXPECT_EQ(shown.screen->imageDict.at("Old Course"), "golfCourse5");
    EXPECT_EQ(storedImageDict().at("Old Course"), "golfCourse5");
    EXPECT_EQ(store().object("Old CoursecardTransparency"), kit::PropertyList(0.5));
    // The setting under the old name is gone, so it was moved, not copied.
    EXPECT_FALSE(store().object("St AndrewscardTransparency"));
    EXPECT_EQ(shown.nameField(2)->text(), "Old Course");
    EXPECT_FALSE(shown.screen->isRenaming());
    // A finished rename removes the overlay, turns scrolling back on and leaves no first
    // responder.
    EXPECT_EQ(shown.screen->overlayView->superview(), nullptr);
    EXPECT_TRUE(shown.grid().isScrollEnabled());
    EXPECT_EQ(harness.firstResponder(), nullptr);
}

// A tap that reached a tile would push an editor over "My Projects" or close a presented "Saved
// Scorecards", and the half-typed name with it.
template <class Screen>
void expectTapsDuringARenameToDoNothing(typename ShownGrid<Screen>::Place place)
{
    kit::Harness harness;
    ShownGrid<Screen> shown(harness, place);
    shown.showNames({"A", "B", "C", "D", "E", "F", "G", "H"});
    // The top view controller is kept so the test can check that no tap during the rename pushed
    // or dismissed anything.
    kit::ViewController* top = harness.topViewController();
    harness.longPress(shown.tileCenter(6));
    harness.advance(0.3);
    harness.chooseMenuAction("Rename");
    // The tap comes right after Rename is chosen, before the overlay has faded in, and must still
    // be ignored.
    harness.tap(shown.tileCenter(7)); // before the overlay has faded in
    harness.advance(0.5);
    EXPECT_TRUE(shown.screen->isRenaming());
    EXPECT_EQ(harness.firstResponder(), shown.nameField(6).get());
    // While renaming, the overlay dims the grid at alpha 0.6, scrolling is off, and the edited
    // field holds the keyboard.
    EXPECT_DOUBLE_EQ(shown.screen->overlayView->alpha(), 0.6);
    EXPECT_FALSE(shown.grid().isScrollEnabled());
    // The keyboard covers the lower tiles, so the grid makes room and centres the edited one.
    EXPECT_EQ(shown.grid().contentInset().bottom, harness.profile().softwareKeyboardHeight);
    for (int item : {4, 7, 6}) { // two tiles under the overlay, then the edited one in front of it
        harness.tap(shown.tileCenter(item));
        harness.advance(1);
        EXPECT_TRUE(shown.screen->isRenaming()) << item;
        EXPECT_EQ(harness.topViewController(), top) << item;
        EXPECT_EQ(shown.navigation->viewControllers().size(), 1u) << item;
    }
    // A drag during the rename must not reorder the list.
    harness.liftAndDrag({shown.tileCenter(7), shown.tileCenter(5)});
    harness.advance(1);
    EXPECT_EQ(shown.screen->data, (Names{"A", "B", "C", "D", "E", "F", "G", "H"}));
    // Ending the rename through doneButtonTapped takes the keyboard inset back to zero after the
    // animation.
    shown.screen->doneButtonTapped();
    EXPECT_FALSE(shown.screen->isRenaming());
    harness.advance(1);
    EXPECT_EQ(shown.grid().contentInset().bottom, 0);
    EXPECT_EQ(harness.topViewController(), top);
}

TEST(ProjectRenameTest, WhileRenamingTheGridIsDimmedAndTapsOnItDoNothing)
{
    {
        SCOPED_TRACE("My Projects");
        // Both placements are checked: pushed under "My Projects" at the root, and a presented
        // "Saved Scorecards".
        expectTapsDuringARenameToDoNothing<ViewController0>(ShownGrid<ViewController0>::Place::root);
    }
    {
        SCOPED_TRACE("a presented Saved Scorecards");
        expectTapsDuringARenameToDoNothing<SavedCoursesViewController>(
            ShownGrid<SavedCoursesViewController>::Place::presented);
    }
}

TEST_F(ProjectMenuTest, WhateverReloadsTheGridDuringARenameFinishesTheRenameFirst)
{
    // Each case reloads the grid in its own way while "St Andrews" is half-renamed to "Old
    // Course". data is the list expected after the rename has been committed first.
    struct Case {
        const char* what;
        std::function<void()> reload;
        Names data;
    } cases[] = {
        {"typing in the search field", [&] { shown.search("o"); }, {"Augusta", "Pebble", "Old Course", "Pebble"}},
        {"New Image from the edited tile's menu",
         [&] {
             ASSERT_TRUE(harness.secondaryClick(shown.tileCenter(2)));
             harness.chooseMenuAction("New Image");
         },
         {"Augusta", "Pebble", "Old Course", "Pebble"}},
        {"Delete from the edited tile's menu",
         [&] {
             ASSERT_TRUE(harness.secondaryClick(shown.tileCenter(2)));
             harness.chooseMenuAction("Delete");
         },
         {"Augusta", "Pebble", "Pebble"}},
        {"coming back to the screen",
         [&] {
             shown.navigation->pushViewController(std::make_shared<kit::ViewController>(), false);
             harness.advance(0.5);
             shown.navigation->popViewController(false);
         },
         {"Augusta", "Pebble", "Old Course", "Pebble"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs again for each case, resetting the pictures and the four names on the one
        // screen.
        SetUp();
        openMenu(2);
        harness.chooseMenuAction("Rename");
        harness.advance(0.5);
        shown.nameField(2)->selectAll();
        harness.pasteText("Old Course");
        // No Return is pressed. Whatever reloads must commit the typed name itself, so "St
        // Andrews" leaves imageDict in every case, and in the Delete case the renamed entry is the
        // one removed.
        c.reload();
        harness.advance(1);
        EXPECT_FALSE(shown.screen->isRenaming());
        EXPECT_EQ(shown.screen->data, c.data);
        EXPECT_EQ(shown.screen->overlayView->superview(), nullptr);
        EXPECT_TRUE(shown.grid().isScrollEnabled());
        EXPECT_TRUE(shown.grid().allowsSelection());
        EXPECT_EQ(shown.screen->imageDict.count("St Andrews"), 0u);
        for (int item = 0; item < shown.grid().numberOfItems(); ++item)
            EXPECT_FALSE(shown.nameField(item)->isUserInteractionEnabled()) << item;
        // An active search is cancelled so the next case starts from the full list.
        if (shown.screen->isSearchActive())
            harness.tap(shown.screen->navigationItem().searchController()->searchBar().cancelButton());
    }
}

TEST_F(ProjectMenuTest, TheNameStopsAtTwentyEightCharactersAndReturnStillFinishes)
{
    openMenu(0);
    harness.chooseMenuAction("Rename");
    harness.advance(0.5);
    auto field = shown.nameField(0);
    field->selectAll();
    // The paste is cut at 28 characters, "Royal Melbourne Golf Club Ea", and a further typed "s"
    // is refused.
    harness.pasteText("Royal Melbourne Golf Club East Course");
    EXPECT_EQ(field->text(), "Royal Melbourne Golf Club Ea");
    harness.typeText("s");
    EXPECT_EQ(field->text(), "Royal Melbourne Golf Club Ea");
    // Return still commits a name at the limit and ends the rename.
    harness.pressReturn();
    EXPECT_EQ(shown.screen->data[0], "Royal Melbourne Golf Club Ea");
    EXPECT_FALSE(shown.screen->isRenaming());
}

TEST_F(ProjectMenuTest, RenamingOnlyWithReturnKeepsEverythingAndSavesAgain)
{
    // A setting under "Augusta" plus "yardsOn" shows whether a rename to the same name leaves
    // settings alone.
    store().set(kit::PropertyList(true), "AugustayardsOn");
    openMenu(0);
    harness.chooseMenuAction("Rename");
    harness.advance(0.5);
    harness.pressReturn();
    EXPECT_EQ(shown.screen->data[0], "Augusta");
    EXPECT_EQ(shown.screen->imageDict.at("Augusta"), "golfCourse0");
    EXPECT_EQ(store().object("AugustayardsOn"), kit::PropertyList(true));
    // Even an unchanged rename saves the whole list again, duplicates included.
    EXPECT_EQ(storedDragAndDropData(), (Names{"Augusta", "Pebble", "St Andrews", "Pebble"}));
}

TEST_F(ProjectMenuTest, ANameAnotherProjectHasIsRefusedAndTheOldNameStays)
{
    // "St Andrews" already belongs to another project, so the rename is refused and index 0 keeps
    // "Augusta", its picture and its shown name.
    rename(0, "St Andrews");
    EXPECT_EQ(shown.screen->data, (Names{"Augusta", "Pebble", "St Andrews", "Pebble"}));
    EXPECT_EQ(shown.screen->imageDict.at("Augusta"), "golfCourse0");
    EXPECT_EQ(shown.screen->imageDict.at("St Andrews"), "golfCourse5");
    EXPECT_EQ(shown.nameField(0)->text(), "Augusta");
}

TEST_F(ProjectMenuTest, RenamingDuringASearchRenamesTheFirstEntryOfTheFullList)
{
    // The search shows both "Pebble" entries.
    shown.search("peb");
    ASSERT_EQ(shown.tileNames(), (Names{"Pebble", "Pebble"}));
    store().set(kit::PropertyList(4), "Pebblepar");
    // Renaming the second search result changes the full list's first "Pebble", at index 1, while
    // searchData renames its own second entry.
    rename(1, "Spyglass");
    EXPECT_EQ(shown.screen->searchData, (Names{"Pebble", "Spyglass"}));
    EXPECT_EQ(shown.screen->data, (Names{"Augusta", "Spyglass", "St Andrews", "Pebble"}));
    EXPECT_EQ(shown.screen->imageDict.at("Spyglass"), "golfCourse12");
    // Settings are copied to the new name ("Spyglasspar"), and "Pebblepar" also stays because
    // another "Pebble" still uses it.
    EXPECT_EQ(store().object("Spyglasspar"), kit::PropertyList(4));
    // The other "Pebble" keeps its picture and settings, and is still there on the next appearance.
    EXPECT_EQ(shown.screen->imageDict.at("Pebble"), "golfCourse12");
    EXPECT_EQ(store().object("Pebblepar"), kit::PropertyList(4));
    expectSurvivesReappearance({"Augusta", "Spyglass", "St Andrews", "Pebble"}, "Pebble", "golfCourse12");
}

TEST_F(ProjectMenuTest, NewImageStepsThePictureAndWrapsAfterTheLast)
{
    struct Case {
        int item;
        std::string name;
        // after is the picture expected once New Image is chosen, or nullopt when the name has
        // none.
        std::optional<std::string> after;
    } cases[] = {
        {0, "Augusta", "golfCourse1"},
        {1, "Pebble", "golfCourse0"},
        {2, "St Andrews", std::nullopt},
    };
    // Removing St Andrews' picture checks that New Image does not add one to a name that has none.
    shown.screen->imageDict.erase("St Andrews");
    for (const auto& c : cases) {
        openMenu(c.item);
        harness.chooseMenuAction("New Image");
        harness.advance(0.3);
        auto found = shown.screen->imageDict.find(c.name);
        // golfCourse0 steps to golfCourse1, Pebble's golfCourse12 wraps to golfCourse0, and St
        // Andrews stays without a picture.
        EXPECT_EQ(found == shown.screen->imageDict.end() ? std::nullopt : std::optional(found->second), c.after) << c.name;
        if (c.after) {
            // A stepped picture is also saved to the store at once.
            EXPECT_EQ(storedImageDict().at(c.name), *c.after);
        }
    }
}

TEST_F(ProjectMenuTest, DeletingDuringASearchRemovesTheFirstOccurrenceFromTheFullList)
{
    // Each per-name scorecard list (yards, pars, scores) is stored for "Pebble", so the delete
    // must keep them while another "Pebble" remains.
    for (const char* suffix : {DefaultsKeys::yardsSuffix, DefaultsKeys::parsSuffix, DefaultsKeys::scoresSuffix})
        store().set(kit::PropertyList(Names{"4"}), std::string("Pebble") + suffix);
    shown.search("peb");
    openMenu(1);
    // Deleting the first search result removes the full list's first "Pebble", at index 1, leaving
    // the one at index 3.
    harness.chooseMenuAction("Delete");
    EXPECT_EQ(shown.screen->searchData, Names{"Pebble"});
    EXPECT_EQ(shown.screen->data, (Names{"Augusta", "St Andrews", "Pebble"}));
    // The other "Pebble" keeps its picture and its scorecard lists.
    EXPECT_EQ(shown.screen->imageDict.at("Pebble"), "golfCourse12");
    EXPECT_EQ(storedImageDict().at("Pebble"), "golfCourse12");
    for (const char* suffix : {DefaultsKeys::yardsSuffix, DefaultsKeys::parsSuffix, DefaultsKeys::scoresSuffix})
        EXPECT_EQ(store().object(std::string("Pebble") + suffix), kit::PropertyList(Names{"4"})) << suffix;
    EXPECT_EQ(shown.tileNames(), Names{"Pebble"});
    // The selection survives until the delete's batch animation ends; it is cleared just after.
    EXPECT_TRUE(shown.screen->selectedIndexPath);
    harness.advance(kit::CollectionView::batchAnimationDuration + 0.05);
    EXPECT_FALSE(shown.screen->selectedIndexPath);
    // The search is cancelled through the delegate method before the reappearance check.
    shown.screen->searchBarCancelButtonClicked(shown.screen->navigationItem().searchController()->searchBar());
    expectSurvivesReappearance({"Augusta", "St Andrews", "Pebble"}, "Pebble", "golfCourse12");
}

TEST_F(ProjectMenuTest, DeletingTheLastEntryOfANameRemovesItsPictureAndLists)
{
    // The scorecard lists are stored under "St Andrews", the only entry with that name.
    for (const char* suffix : {DefaultsKeys::yardsSuffix, DefaultsKeys::parsSuffix, DefaultsKeys::scoresSuffix})
        store().set(kit::PropertyList(Names{"4"}), std::string("St Andrews") + suffix);
    openMenu(2);
    harness.chooseMenuAction("Delete");
    // Deleting the only entry of a name removes its picture from the screen and the store, and
    // removes all three scorecard lists.
    EXPECT_EQ(shown.screen->data, (Names{"Augusta", "Pebble", "Pebble"}));
    EXPECT_EQ(shown.screen->imageDict.count("St Andrews"), 0u);
    EXPECT_EQ(storedImageDict().count("St Andrews"), 0u); // the delete's save follows the removal
    for (const char* suffix : {DefaultsKeys::yardsSuffix, DefaultsKeys::parsSuffix, DefaultsKeys::scoresSuffix})
        EXPECT_FALSE(store().object(std::string("St Andrews") + suffix)) << suffix;
}

TEST_F(ProjectMenuTest, OperationsWithoutASelectedTileSayWhatIsMissing)
{
    // Console lines are counted from here, so only the lines from the four calls below are
    // compared.
    size_t from = harness.consoleLines().size();
    shown.screen->deleteSelectedProject();
    shown.screen->beginRename();
    shown.screen->doneButtonTapped();
    shown.screen->cycleProjectImage();
    auto lines = harness.consoleLines();
    // No tile is selected, so the four calls together must print exactly these three lines and
    // leave all four projects in place.
    EXPECT_EQ(Names(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()),
              (Names{"No selected index path", "No selected index path, cell, or titleLabel",
                     "No selected index path, cell, or titleLabel"}));
    EXPECT_EQ(shown.screen->data.size(), 4u);
}

} // namespace
