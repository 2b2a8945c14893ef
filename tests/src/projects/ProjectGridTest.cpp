/*
 * Exercises the two project grids, ViewController0 ("My Projects") and SavedCoursesViewController
 * ("Saved Scorecards"), through a kit::Harness and the ShownGrid helper. Each test builds a fresh
 * harness and a shown grid, drives it with taps, typing, searches, unwind segues or scrolling,
 * then checks tile names, tile frames, the navigation stack and what was written to the store.
 * showNames replaces the list the screen shows. store(), storedDragAndDropData and unarchived read
 * back what the screen saved.
 */
#include "kit/foundation/KeyedUnarchiver.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/StoryboardSegue.h"
#include "src/projects/SavedCoursesViewController.h"
#include "src/projects/ViewController0.h"
#include "src/scorecard/ViewController.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/src/projects/ProjectsTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace tarvel;
using namespace tarvel::testing;

namespace {

// The picture a tile shows: the image view that is not the "plus" of "New Video".
std::shared_ptr<kit::ImageView> pictureOf(kit::Harness& harness, kit::CollectionViewCell& tile)
{
    // Every image view under the tile is collected and the first is taken as the picture. An empty
    // result gives nullptr, so callers assert before dereferencing.
    auto found = harness.findViews<kit::ImageView>(&tile);
    return found.empty() ? nullptr : found.front();
}

TEST(ProjectGridTest, MyProjectsOnAnEmptyStoreShowsOnlyNewVideo)
{
    kit::Harness harness;
    // With nothing seeded, the screen's data holds the one default project, yet the grid shows
    // only the "New Video" tile. That tile carries no interactions, while a found project tile
    // carries one.
    ShownGrid<ViewController0> shown(harness);
    EXPECT_EQ(shown.screen->data, Names{"Augusta National Golf Club"});
    EXPECT_EQ(shown.tileNames(), Names{"New Video"});
    EXPECT_EQ(shown.screen->navigationItem().title(), "My Projects");
    EXPECT_TRUE(shown.tile(0)->interactions().empty());
}

TEST(ProjectGridTest, SearchingFindsTheDefaultProjectWithItsPictureAndNeverNewVideo)
{
    kit::Harness harness;
    ShownGrid<ViewController0> shown(harness);
    // While a search is active, the tiles are the matches from data only, with the default
    // project's picture name looked up in imageDict.
    shown.search("aug");
    EXPECT_TRUE(shown.screen->isSearchActive());
    EXPECT_EQ(shown.tileNames(), Names{"Augusta National Golf Club"});
    auto picture = pictureOf(harness, *shown.tile(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->image().isEmpty());
    EXPECT_EQ(shown.screen->imageDict.at("Augusta National Golf Club"), "golfCourse0");
    EXPECT_EQ(shown.tile(0)->interactions().size(), 1u);

    // Project names that start with "New Video" check that search results never include a project
    // literally named "New Video". After the three backspaces the empty query lists all three
    // projects, but "new" matches only "New Video Day".
    shown.showNames({"New Video", "New Video Day", "Augusta"});
    harness.pressBackspace(3);
    EXPECT_EQ(shown.tileNames(), (Names{"New Video", "New Video Day", "Augusta"}));
    harness.typeText("new");
    EXPECT_EQ(shown.tileNames(), Names{"New Video Day"});

    // Tapping the search bar's cancel button ends the search and brings back the full list.
    harness.tap(shown.screen->navigationItem().searchController()->searchBar().cancelButton());
    EXPECT_FALSE(shown.screen->isSearchActive());
    EXPECT_EQ(shown.tileNames(), (Names{"New Video", "New Video Day", "Augusta"}));
}

TEST(ProjectGridTest, TilesAreSquareInTwoColumnsOnEveryProfile)
{
    using Place = ShownGrid<SavedCoursesViewController>::Place;
    // Each case gives the expected tile side for a profile and a placement. For example, the pad
    // gives (1024 - 66) / 2 = 479 points, and the presented desktop sheet gives (600 - 66) / 2 =
    // 267.
    struct Case {
        kit::DeviceProfile profile;
        Place place;
        double side;
    } cases[] = {
        {kit::DeviceProfile::phone(), Place::root, 162},
        {kit::DeviceProfile::pad(), Place::root, (1024 - 66) / 2.0},
        {kit::DeviceProfile::desktop(2), Place::root, (800 - 66) / 2.0},
        // The desktop's menu shows the grids in a 600-point sheet.
        {kit::DeviceProfile::desktop(2), Place::presented, (600 - 66) / 2.0},
    };
    // Each case needs its own harness because the device profile is fixed when the harness is
    // made.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place == Place::root ? "root" : "presented");
        kit::Harness harness(c.profile);
        ShownGrid<SavedCoursesViewController> shown(harness, c.place);
        shown.showNames({"A", "B", "C"});
        kit::Rect first = shown.tile(0)->frame(), second = shown.tile(1)->frame(), third = shown.tile(2)->frame();
        EXPECT_EQ(first.size, (kit::Size{c.side, c.side})) << c.profile.name;
        // The first tile sits at (22, 10) and the second 22 points to its right. The third starts
        // a new row at x = 22, 22 points below the first, so exactly two tiles fit per row.
        EXPECT_EQ(first.origin, (kit::Point{22, 10})) << c.profile.name;
        EXPECT_EQ(second.minX(), first.maxX() + 22) << c.profile.name;
        EXPECT_EQ(third.origin, (kit::Point{22, first.maxY() + 22})) << c.profile.name;
    }
}

// With every project deleted, "New Video" still starts a scorecard, after a relaunch too.
TEST(ProjectGridTest, MyProjectsWithNoProjectsStillShowsNewVideo)
{
    kit::Harness harness;
    // An empty map stored under savedCourses makes the screen show no projects, instead of falling
    // back to the default one.
    store().set(kit::PropertyList(Map{}), DefaultsKeys::savedCourses);
    // Both passes share one harness. The second pass reads the store back from its file, as after
    // a relaunch.
    for (const char* when : {"now", "after a relaunch"}) {
        SCOPED_TRACE(when);
        ShownGrid<ViewController0> shown(harness);
        EXPECT_TRUE(shown.screen->data.empty());
        ASSERT_EQ(shown.tileNames(), Names{"New Video"});
        EXPECT_TRUE(shown.tile(0)->interactions().empty());
        shown.search("aug");
        EXPECT_EQ(shown.grid().numberOfItems(), 0) << "the search finds nothing";
        // The search is cancelled by calling the delegate method and deactivating the controller
        // directly, then time advances so the dismissal can finish.
        shown.screen->searchBarCancelButtonClicked(shown.screen->navigationItem().searchController()->searchBar());
        shown.screen->navigationItem().searchController()->setActive(false);
        harness.advance(0.5);
        ASSERT_EQ(shown.tileNames(), Names{"New Video"});
        // Tapping "New Video" pushes a scorecard ViewController onto the navigation stack.
        harness.tap(shown.tileCenter(0));
        harness.advance(1);
        ASSERT_EQ(shown.navigation->viewControllers().size(), 2u);
        EXPECT_NE(std::dynamic_pointer_cast<ViewController>(shown.navigation->viewControllers().back()), nullptr);
        shown.navigation->popViewController(false);
        harness.advance(1);
        EXPECT_EQ(shown.tileNames(), Names{"New Video"}) << "back on screen";
        // flush writes the store to its file, and resetStandard reloads the standard defaults from
        // that file, so the next pass sees only what was persisted.
        ASSERT_TRUE(store().flush());
        kit::UserDefaults::resetStandard(store().file());
    }
}

TEST(ProjectGridTest, EveryMyProjectsTileOpensANewScorecardEditor)
{
    kit::Harness harness;
    ShownGrid<ViewController0> shown(harness);
    for (int item : {0, 1}) {
        // The names are shown again on every pass, because coming back from the editor rebuilds
        // the list from the store.
        shown.showNames({"Augusta National Golf Club", "Second"});
        harness.tap(shown.tileCenter(item));
        harness.advance(1);
        ASSERT_EQ(shown.navigation->viewControllers().size(), 2u) << item;
        EXPECT_NE(std::dynamic_pointer_cast<ViewController>(shown.navigation->viewControllers().back()), nullptr);
        shown.navigation->popViewController(false);
        harness.advance(1);
    }
    // Back on screen, the grid shows the stored map again.
    EXPECT_EQ(shown.screen->data, Names{"Augusta National Golf Club"});
}

TEST(ProjectGridTest, SavedScorecardsBeforeAnyMyProjectsShowsNothing)
{
    kit::Harness harness;
    ShownGrid<SavedCoursesViewController> shown(harness);
    // Unlike "My Projects", this screen seeds no default project, though imageDict already holds
    // one entry.
    EXPECT_TRUE(shown.screen->data.empty());
    EXPECT_EQ(shown.grid().numberOfItems(), 0);
    EXPECT_EQ(shown.screen->imageDict.size(), 1u);
    EXPECT_EQ(shown.screen->navigationItem().title(), "Saved Scorecards");
}

TEST(ProjectGridTest, TheUnwindAddsTheStoredNameOrAQuestionMarkAndSavesIt)
{
    kit::Harness harness;
    ShownGrid<SavedCoursesViewController> shown(harness);
    // NullSegue stands in for the unwind from the editor; it has no source controller and targets
    // this screen.
    NullSegue segue("unwind", nullptr, shown.screen);
    shown.screen->unwindSaveTemplateWithSegue(segue);
    // With newCellName unset, each unwind adds "?". The two calls show that a duplicate name is
    // added again rather than refused.
    shown.screen->unwindSaveTemplateWithSegue(segue);
    store().set(kit::PropertyList("Pebble Beach"), DefaultsKeys::newCellName);
    shown.screen->unwindSaveTemplateWithSegue(segue);
    harness.advance(1);
    // The third unwind takes the stored newCellName. Every unwind also saves the list both as the
    // drag-and-drop data and as archived originalData, checked below.
    EXPECT_EQ(shown.tileNames(), (Names{"?", "?", "Pebble Beach"}));
    EXPECT_EQ(shown.screen->originalData, (Names{"?", "?", "Pebble Beach"}));
    EXPECT_EQ(shown.screen->imageDict.at("?").substr(0, 10), "golfCourse");
    EXPECT_EQ(storedDragAndDropData(), (Names{"?", "?", "Pebble Beach"}));
    EXPECT_EQ(unarchived(DefaultsKeys::originalData).stringArray(), (Names{"?", "?", "Pebble Beach"}));
}

TEST(ProjectGridTest, AThousandProjectsScrollWithOnlyTheTilesInViewMade)
{
    kit::Harness harness;
    ShownGrid<SavedCoursesViewController> shown(harness);
    Names names;
    for (int i = 1; i <= 1000; ++i)
        names.push_back("Course " + std::to_string(i));
    shown.showNames(names);
    kit::CollectionView& grid = shown.grid();
    std::set<const kit::CollectionViewCell*> made;
    // The offset steps 40 points at a time until 40 past the maximum, so the bottom of the content
    // is reached too.
    for (double y = 0; y < grid.maximumContentOffset().y + 40; y += 40) {
        grid.setContentOffset({0, y});
        shown.window->layoutWindow();
        for (const auto& tile : grid.visibleCells()) {
            made.insert(tile.get());
            EXPECT_TRUE(tile->frame().intersects(grid.bounds())) << "a tile out of view at " << y;
        }
        // Never more than 12 tiles are visible at once, however far the grid has scrolled.
        ASSERT_LE(grid.visibleCells().size(), 12u) << y;
    }
    // One screenful of tiles and a row more, used again all the way down.
    EXPECT_LE(made.size(), 14u);
    // The name field of the last item can be read once it has been scrolled into view.
    EXPECT_EQ(shown.nameField(999)->text(), "Course 1000");
}

TEST(ProjectGridTest, ASavedScorecardsTileAndCancelCloseTheScreen)
{
    // Choosing a tile and pressing the left bar button (Cancel) must each dismiss the presented
    // navigation controller.
    for (bool viaTile : {true, false}) {
        kit::Harness harness;
        auto presenter = harness.makeWindow()->rootViewController();
        auto screen = std::make_shared<SavedCoursesViewController>();
        auto navigation = std::make_shared<kit::NavigationController>(screen);
        presenter->present(navigation, false);
        harness.advance(1);
        // Data is assigned directly and the grid reloaded, bypassing the store.
        screen->data = {"A"};
        screen->collectionView->reloadData();
        if (viaTile)
            harness.tap(harness.frameInWindow(*screen->collectionView->cellForItemAt(kit::IndexPath::forItem(0))).center());
        else
            screen->navigationItem().leftBarButtonItem()->sendAction();
        harness.advance(1);
        EXPECT_EQ(presenter->presentedViewController(), nullptr) << viaTile;
    }
}

} // namespace
