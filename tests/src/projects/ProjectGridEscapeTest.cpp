/*
 * Presents a grid of four saved projects as a sheet on a desktop harness. It checks that Escape
 * first ends whatever is in progress (a tile drag, a tile's menu or an active search) and leaves
 * the sheet up until the next press closes it.
 */
#include "kit/ui/DragSession.h"
#include "kit/ui/KeyRouting.h"
#include "kit/ui/SearchController.h"
#include "src/projects/SavedCoursesViewController.h"
#include "tests/src/projects/ProjectsTestSupport.h"

#include <gtest/gtest.h>

using namespace tarvel;
using namespace tarvel::testing;

namespace {

// Escape over "Saved Scorecards" shown as a sheet: one press ends one thing, the sheet last.
class ProjectGridEscapeTest : public ::testing::Test {
protected:
    kit::Harness harness{kit::DeviceProfile::desktop(1)};
    ShownGrid<SavedCoursesViewController> shown{harness, ShownGrid<SavedCoursesViewController>::Place::presented};

    void SetUp() override
    {
        // The four names are saved so the screen's data starts as A, B, C, D, the order the drag
        // test compares against.
        shown.showNames({"A", "B", "C", "D"});
        shown.screen->saveProjects();
    }

    // The sheet counts as shown while the window's root controller presents the grid's navigation
    // controller.
    bool sheetIsShown() const { return shown.window->rootViewController()->presentedViewController() == shown.navigation; }

    void pressEscape()
    {
        harness.pressKey(kit::KeyAction::Kind::cancelOperation);
        harness.advance(1);
    }
};

TEST_F(ProjectGridEscapeTest, EscapeDuringATileDragEndsTheDragAndTheReleaseMovesNothing)
{
    kit::Point from = shown.tileCenter(2), to = shown.tileCenter(1);
    harness.touchDown(from);
    // Holding past the lift delay starts a drag. The moves pass the midpoint on the way to tile 1,
    // so a drag session exists before Escape.
    harness.advance(kit::DragLiftGestureRecognizer::liftDelay + 0.05);
    harness.touchMove({(from.x + to.x) / 2, (from.y + to.y) / 2});
    harness.touchMove(to);
    ASSERT_TRUE(kit::DragSession::current());

    pressEscape();
    EXPECT_TRUE(sheetIsShown());
    // After Escape, releasing over tile 1 must leave the order unchanged, both in the data and on
    // screen, and must log no removal.
    harness.touchUp(to);
    harness.advance(1);
    EXPECT_EQ(shown.screen->data, (Names{"A", "B", "C", "D"}));
    EXPECT_EQ(shown.tileNames(), (Names{"A", "B", "C", "D"}));
    EXPECT_FALSE(harness.consoleContains("Removing item at index"));

    pressEscape();
    EXPECT_FALSE(sheetIsShown());
}

TEST_F(ProjectGridEscapeTest, EscapeClosesATilesMenuAndThenTheSheet)
{
    ASSERT_TRUE(harness.secondaryClick(shown.tileCenter(1)));
    harness.advance(1);
    ASSERT_TRUE(harness.isMenuShown());

    pressEscape();
    EXPECT_FALSE(harness.isMenuShown());
    EXPECT_TRUE(sheetIsShown());
    pressEscape();
    EXPECT_FALSE(sheetIsShown());
}

TEST_F(ProjectGridEscapeTest, EscapeInTheSearchFieldShowsEveryProjectAgainBeforeTheSheetCloses)
{
    shown.search("C");
    ASSERT_EQ(shown.tileNames(), Names{"C"});

    pressEscape();
    EXPECT_FALSE(shown.screen->navigationItem().searchController()->isActive());
    EXPECT_EQ(shown.tileNames(), (Names{"A", "B", "C", "D"}));
    EXPECT_TRUE(sheetIsShown());
    pressEscape();
    EXPECT_FALSE(sheetIsShown());
}

} // namespace
