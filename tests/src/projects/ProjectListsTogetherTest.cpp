// "My Projects" and "Saved Scorecards" keep their projects in one store. With one over the other, a change
// saved on the top one reaches the one below, so that the one below never writes its older list back.

#include "kit/foundation/UserDefaults.h"
#include "kit/ui/MenuPresentation.h"
#include "kit/ui/StoryboardSegue.h"
#include "src/projects/SavedCoursesViewController.h"
#include "src/projects/ViewController0.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/src/projects/ProjectsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarvel;
using namespace tarvel::testing;

namespace {

using Grid = ShownGrid<ProjectGridViewController>;

// The seed list that TwoLists stores before either screen exists. Every Change's expectations are
// written against these three names.
const Names threeProjects{"Augusta National Golf Club", "Oak Hill", "Pine Ridge"};
// Pictures for the seed list; the changes below expect these picture names to move, step or go.
const Map threePictures{{"Augusta National Golf Club", "golfCourse0"}, {"Oak Hill", "golfCourse3"}, {"Pine Ridge", "golfCourse7"}};

enum class Kind { myProjects, savedScorecards };

// Builds the screen for a kind as the shared ProjectGridViewController base, so Grid can hold
// either one.
std::shared_ptr<ProjectGridViewController> makeScreen(Kind kind)
{
    if (kind == Kind::myProjects)
        return std::make_shared<ViewController0>();
    return std::make_shared<SavedCoursesViewController>();
}

Kind other(Kind kind) { return kind == Kind::myProjects ? Kind::savedScorecards : Kind::myProjects; }

std::string nameOf(Kind kind) { return kind == Kind::myProjects ? "My Projects" : "Saved Scorecards"; }

// Three stored projects; one list in the key window and the other presented over it.
struct TwoLists {
    // Every action in this helper goes through this harness; the two grids are owned here so they
    // outlive the change being made.
    kit::Harness& harness;
    std::unique_ptr<Grid> below;
    std::unique_ptr<Grid> above;

    // `beforeAbove` runs on the list below before the other comes over it.
    TwoLists(kit::Harness& harness, Kind belowKind, const std::function<void(TwoLists&)>& beforeAbove = {})
        : harness(harness)
    {
        // Seeding goes through ProjectModel::saveProjects, so both screens load the same stored
        // lists when they appear.
        ProjectModel seed;
        seed.imageDict = threePictures;
        seed.data = threeProjects;
        seed.saveProjects();
        // The list below is shown first, then the optional hook runs, then the other kind is
        // presented over the below list's navigation controller.
        below = std::make_unique<Grid>(harness, makeScreen(belowKind));
        if (beforeAbove)
            beforeAbove(*this);
        above = std::make_unique<Grid>(harness, makeScreen(other(belowKind)), *below->navigation);
    }

    void choose(Grid& shown, int item, const std::string& action) const
    {
        // A long press opens the tile's menu after 0.3 s. The assertion stops the caller if no
        // menu appeared, and the 0.5 s after choosing lets the action's animation finish.
        harness.longPress(shown.tileCenter(item));
        harness.advance(0.3);
        ASSERT_TRUE(kit::MenuPresentation::isShown());
        harness.chooseMenuAction(action);
        harness.advance(0.5);
    }

    void typeRename(Grid& shown, int item, const std::string& typed) const
    {
        // The field is left edited without Return, so callers choose how the rename ends.
        choose(shown, item, "Rename");
        shown.nameField(item)->selectAll();
        harness.pasteText(typed);
    }

    void closeAbove() const
    {
        // The dismissal is animated, and 0.6 s lets it complete before the list below is used
        // again.
        above->navigation->dismiss(true);
        harness.advance(0.6);
    }

    // A rename finished with Return and nothing typed: the screen saves the list it holds.
    void saveBelowWithoutChangingIt() const
    {
        // The rename is opened on the second tile.
        choose(*below, 1, "Rename");
        harness.pressReturn();
        harness.advance(0.5);
    }
};

// what labels the trace, make performs the change on the list above, and data and pictures are the
// lists expected afterwards in both screens and in the store.
struct Change {
    const char* what;
    std::function<void(const TwoLists&)> make;
    Names data;
    Map pictures; // a picture "any" stands for a random one
};

// The rename moves Pine Ridge's golfCourse7 to "Pinehurst". The deletion drops Pine Ridge and its
// picture. New Image steps golfCourse7 to golfCourse8 with the names unchanged. The reorder drags
// the third tile onto the second, swapping Oak Hill and Pine Ridge.
const Change changes[] = {
    {"a rename",
     [](const TwoLists& lists) {
         lists.typeRename(*lists.above, 2, "Pinehurst");
         lists.harness.pressReturn();
         lists.harness.advance(0.5);
     },
     {"Augusta National Golf Club", "Oak Hill", "Pinehurst"},
     {{"Augusta National Golf Club", "golfCourse0"}, {"Oak Hill", "golfCourse3"}, {"Pinehurst", "golfCourse7"}}},
    {"a deletion", [](const TwoLists& lists) { lists.choose(*lists.above, 2, "Delete"); },
     {"Augusta National Golf Club", "Oak Hill"},
     {{"Augusta National Golf Club", "golfCourse0"}, {"Oak Hill", "golfCourse3"}}},
    {"a new image", [](const TwoLists& lists) { lists.choose(*lists.above, 2, "New Image"); }, threeProjects,
     {{"Augusta National Golf Club", "golfCourse0"}, {"Oak Hill", "golfCourse3"}, {"Pine Ridge", "golfCourse8"}}},
    {"a reorder",
     [](const TwoLists& lists) {
         lists.harness.liftAndDrag({lists.above->tileCenter(2), lists.above->tileCenter(1)});
         lists.harness.advance(1);
     },
     {"Augusta National Golf Club", "Pine Ridge", "Oak Hill"}, threePictures},
};

// Each "any" is replaced by the picture the screen actually picked, so the maps can still be
// compared whole. A name missing from actual keeps "any" and so fails the comparison.
Map withRandomPictures(Map expected, const Map& actual)
{
    for (auto& [name, picture] : expected) {
        if (picture == "any" && actual.count(name))
            picture = actual.at(name);
    }
    return expected;
}

// After the change above, the screen above closes and the one below saves: the store still holds the
// change, and the list below shows it.
void expectChangeKept(kit::Harness& harness, Kind belowKind, const Change& change)
{
    TwoLists lists(harness, belowKind);
    ASSERT_EQ(lists.above->screen->data, threeProjects);
    change.make(lists);
    Map pictures = withRandomPictures(change.pictures, lists.above->screen->imageDict);
    ASSERT_EQ(lists.above->screen->data, change.data) << "the change was made";
    // The list below must already show the change while it is still covered, before it reappears.
    EXPECT_EQ(lists.below->screen->data, change.data) << "the list below follows at once";
    EXPECT_EQ(lists.below->screen->imageDict, pictures);
    lists.closeAbove();
    // The list below then saves what it holds. If it still held its older list, the stored order
    // and pictures checked below would lose the change.
    lists.saveBelowWithoutChangingIt();
    EXPECT_EQ(lists.below->screen->data, change.data);
    auto stored = StoredProjects::readFromFile();
    // savedCourses and imageDict are both expected to equal the picture map, and order the name
    // list.
    EXPECT_EQ(stored.savedCourses, pictures);
    EXPECT_EQ(stored.order, change.data);
    EXPECT_EQ(stored.imageDict, pictures);
}

TEST(ProjectListsTogetherTest, AChangeOnEitherListIsKeptWhenTheListBelowSavesNext)
{
    // Two directions times four changes gives eight runs, each with a fresh harness and store.
    for (Kind below : {Kind::myProjects, Kind::savedScorecards}) {
        for (const auto& change : changes) {
            SCOPED_TRACE(nameOf(other(below)) + " over " + nameOf(below) + ", " + change.what);
            kit::Harness harness;
            expectChangeKept(harness, below, change);
        }
    }
}

TEST(ProjectListsTogetherTest, AnEntryAddedOnSavedScorecardsIsKeptWhenMyProjectsBelowSavesNext)
{
    // Only SavedCoursesViewController has the unwind, so this case runs only with "My Projects"
    // below. The added entry's picture is random, hence "any".
    Change added{"an added entry",
                 [](const TwoLists& lists) {
                     store().set(kit::PropertyList("Pebble Beach"), DefaultsKeys::newCellName);
                     // The cast holds because the list above is always the Saved Scorecards screen
                     // when "My Projects" is below.
                     auto& screen = static_cast<SavedCoursesViewController&>(*lists.above->screen);
                     NullSegue segue("unwind", nullptr, lists.above->screen);
                     screen.unwindSaveTemplateWithSegue(segue);
                     lists.harness.advance(1);
                 },
                 {"Augusta National Golf Club", "Oak Hill", "Pine Ridge", "Pebble Beach"},
                 {{"Augusta National Golf Club", "golfCourse0"},
                  {"Oak Hill", "golfCourse3"},
                  {"Pine Ridge", "golfCourse7"},
                  {"Pebble Beach", "any"}}};
    kit::Harness harness;
    expectChangeKept(harness, Kind::myProjects, added);
    // originalData is expected to hold only the added name.
    EXPECT_EQ(StoredProjects::readFromFile().originalData, Names{"Pebble Beach"});
}

// A rename left open on the covered list would write that list's older model when it ends: it ends
// unwritten instead, and the settings of the name it had are not moved.
TEST(ProjectListsTogetherTest, ARenameOpenOnTheCoveredListEndsUnwrittenWhenTheOtherSaves)
{
    for (Kind below : {Kind::myProjects, Kind::savedScorecards}) {
        SCOPED_TRACE(nameOf(other(below)) + " over " + nameOf(below));
        kit::Harness harness;
        // A setting keyed by the old name plus "par" lets the test see whether a rename moved the
        // project's settings.
        store().set(kit::PropertyList(4), "Oak Hillpar");
        // The rename is begun on the list below, through the hook, before the other list covers
        // it.
        TwoLists lists(harness, below, [](TwoLists& lists) { lists.typeRename(*lists.below, 1, "Oakmont"); });
        ASSERT_TRUE(lists.below->screen->isRenaming());
        // Deleting on the list above makes the list below end its rename. The checks that follow
        // show it is not written: the field reverts to "Oak Hill" and "Oak Hillpar" stays where it
        // was.
        lists.choose(*lists.above, 2, "Delete");
        EXPECT_FALSE(lists.below->screen->isRenaming()) << "the rename below has ended";
        EXPECT_FALSE(lists.below->screen->overlayView->superview());
        EXPECT_EQ(lists.below->screen->data, (Names{"Augusta National Golf Club", "Oak Hill"}));
        lists.closeAbove();
        EXPECT_EQ(lists.below->nameField(1)->text(), "Oak Hill");
        EXPECT_FALSE(lists.below->nameField(1)->isUserInteractionEnabled());
        lists.saveBelowWithoutChangingIt();
        auto stored = StoredProjects::readFromFile();
        EXPECT_EQ(stored.order, (Names{"Augusta National Golf Club", "Oak Hill"}));
        EXPECT_EQ(stored.savedCourses, (Map{{"Augusta National Golf Club", "golfCourse0"}, {"Oak Hill", "golfCourse3"}}));
        EXPECT_EQ(store().object("Oak Hillpar"), kit::PropertyList(4));
        EXPECT_FALSE(store().object("Oakmontpar"));
    }
}

} // namespace
