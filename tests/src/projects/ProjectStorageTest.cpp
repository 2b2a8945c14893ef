/*
 * Tests persistence across both project screens. ViewController0 writes the default map only when
 * the store has no string map. A stored tile order is used only when it names the map's projects.
 * A rename, new image, deletion, reorder or addition survives the screen reappearing and a new
 * screen of the same kind. ProjectChanges seeds a three-project map and drives menus and
 * navigation through the harness. Its expectChangeLasts applies a change, snapshots data and
 * imageDict, then compares them after a push and pop and on a second screen.
 */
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

const Map defaultMap{{"Augusta National Golf Club", "golfCourse0"}};

// A usable map is kept as stored, whether it has ten thousand entries or none, so deleting every
// project does not bring the default back. data gets one entry per map key.
TEST(ProjectStorageTest, MyProjectsWritesTheDefaultMapOnlyWhenTheStoreHoldsNoUsableOne)
{
    Map many;
    for (int i = 0; i < 10000; ++i)
        many["Course " + std::to_string(i)] = "golfCourse" + std::to_string(i % 13);
    struct Case {
        const char* what;
        std::optional<kit::PropertyList> stored;
        std::optional<kit::PropertyList> after;
    } cases[] = {
        {"nothing stored", std::nullopt, kit::PropertyList(defaultMap)},
        {"a number among the values", kit::PropertyList::Dictionary{{"A", "golfCourse1"}, {"B", 3}},
         kit::PropertyList(defaultMap)},
        {"not a dictionary", kit::PropertyList(Names{"A"}), kit::PropertyList(defaultMap)},
        {"ten thousand projects", kit::PropertyList(many), kit::PropertyList(many)},
        {"every project deleted", kit::PropertyList(Map{}), kit::PropertyList(Map{})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::Harness harness;
        if (c.stored)
            store().set(*c.stored, DefaultsKeys::savedCourses);
        ShownGrid<ViewController0> shown(harness);
        EXPECT_EQ(store().object(DefaultsKeys::savedCourses), c.after);
        EXPECT_EQ(shown.screen->imageDict, c.after->stringDictionary());
        EXPECT_EQ(shown.screen->data.size(), c.after->stringDictionary()->size());
    }
}

// The stored order is used when it covers every map key and no other name, and duplicates are
// kept. Otherwise data falls back to the map's keys in sorted order.
TEST(ProjectStorageTest, TheStoredTileOrderIsKeptWhenItNamesTheSameProjects)
{
    const Map map{{"A", "golfCourse1"}, {"B", "golfCourse2"}, {"C", "golfCourse3"}};
    struct Case {
        const char* what;
        std::optional<Names> order;
        Names data;
    } cases[] = {
        {"no stored order", std::nullopt, {"A", "B", "C"}},
        {"the same projects reordered", Names{"C", "A", "B"}, {"C", "A", "B"}},
        {"a name twice", Names{"B", "C", "A", "B"}, {"B", "C", "A", "B"}},
        {"a project missing", Names{"C", "A"}, {"A", "B", "C"}},
        {"a project the map lacks", Names{"C", "A", "B", "D"}, {"A", "B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::Harness harness;
        store().set(kit::PropertyList(map), DefaultsKeys::savedCourses);
        if (c.order) {
            // A separate model writes the order archive before the screen appears, so the screen
            // reads it on first load.
            ProjectModel writer;
            writer.data = *c.order;
            writer.imageDict = map;
            writer.saveProjects();
        }
        ShownGrid<SavedCoursesViewController> shown(harness);
        EXPECT_EQ(shown.screen->data, c.data);
        EXPECT_EQ(shown.screen->imageDict, map);
    }
}

// A change on either screen is still there when the screen next appears and on the next screen of its kind.
struct ProjectChanges {
    kit::Harness harness;

    ProjectChanges()
    {
        store().set(kit::PropertyList(Map{{"A", "golfCourse1"}, {"B", "golfCourse2"}, {"C", "golfCourse3"}}),
                    DefaultsKeys::savedCourses);
    }

    // The 0.3 s advance lets the long-press menu appear before the check. A failed ASSERT returns
    // only from choose, not from the test.
    template <class Screen>
    void choose(ShownGrid<Screen>& shown, int item, const std::string& action)
    {
        harness.longPress(shown.tileCenter(item));
        harness.advance(0.3);
        ASSERT_TRUE(kit::MenuPresentation::isShown());
        harness.chooseMenuAction(action);
        harness.advance(0.5);
    }

    // The screen goes under a pushed one and comes back.
    template <class Screen>
    void reappear(ShownGrid<Screen>& shown)
    {
        shown.navigation->pushViewController(std::make_shared<kit::ViewController>(), false);
        harness.advance(0.5);
        shown.navigation->popViewController(false);
        harness.advance(0.5);
    }

    // The second ShownGrid is a new screen in a new window on the same harness and store, so it
    // sees only what was persisted.
    template <class Screen>
    void expectChangeLasts(const std::function<void(ShownGrid<Screen>&)>& change)
    {
        ShownGrid<Screen> shown(harness);
        change(shown);
        Names data = shown.screen->data;
        Map images = shown.screen->imageDict;
        reappear(shown);
        EXPECT_EQ(shown.screen->data, data) << "on the next appearance";
        EXPECT_EQ(shown.screen->imageDict, images) << "on the next appearance";
        ShownGrid<Screen> next(harness);
        EXPECT_EQ(next.screen->data, data) << "on the next screen";
        EXPECT_EQ(next.screen->imageDict, images) << "on the next screen";
    }
};

// "New Image" on C steps golfCourse3 to golfCourse4. A rename keeps the entry's position and
// picture under the new key.
TEST(ProjectChangesLastTest, EveryChangeOnMyProjects)
{
    using Shown = ShownGrid<ViewController0>;
    struct Case {
        const char* what;
        std::function<void(ProjectChanges&, Shown&)> change;
        Names data;
        Map images;
    } cases[] = {
        {"a rename",
         [](ProjectChanges& changes, Shown& shown) {
             changes.choose(shown, 1, "Rename");
             shown.nameField(1)->selectAll();
             changes.harness.pasteText("Bee");
             changes.harness.pressReturn();
             changes.harness.advance(0.5);
         },
         {"A", "Bee", "C"}, {{"A", "golfCourse1"}, {"Bee", "golfCourse2"}, {"C", "golfCourse3"}}},
        {"a new image", [](ProjectChanges& changes, Shown& shown) { changes.choose(shown, 2, "New Image"); },
         {"A", "B", "C"}, {{"A", "golfCourse1"}, {"B", "golfCourse2"}, {"C", "golfCourse4"}}},
        {"a deletion", [](ProjectChanges& changes, Shown& shown) { changes.choose(shown, 2, "Delete"); },
         {"A", "B"}, {{"A", "golfCourse1"}, {"B", "golfCourse2"}}},
        {"a reorder",
         [](ProjectChanges& changes, Shown& shown) {
             changes.harness.liftAndDrag({shown.tileCenter(2), shown.tileCenter(1)});
             changes.harness.advance(1);
         },
         {"A", "C", "B"}, {{"A", "golfCourse1"}, {"B", "golfCourse2"}, {"C", "golfCourse3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectChanges changes;
        changes.expectChangeLasts<ViewController0>([&](Shown& shown) {
            // An ASSERT inside the lambda ends only the lambda, so expectChangeLasts still runs
            // its later checks.
            ASSERT_EQ(shown.screen->data, (Names{"A", "B", "C"}));
            c.change(changes, shown);
            EXPECT_EQ(shown.screen->data, c.data);
            EXPECT_EQ(shown.screen->imageDict, c.images);
        });
    }
}

// The unwind action reads the new name from newCellName and appends it after the existing names.
TEST(ProjectChangesLastTest, AnAdditionOnSavedScorecards)
{
    ProjectChanges changes;
    changes.expectChangeLasts<SavedCoursesViewController>([&](ShownGrid<SavedCoursesViewController>& shown) {
        store().set(kit::PropertyList("Pebble Beach"), DefaultsKeys::newCellName);
        NullSegue segue("unwind", nullptr, shown.screen);
        shown.screen->unwindSaveTemplateWithSegue(segue);
        changes.harness.advance(1);
        EXPECT_EQ(shown.screen->data, (Names{"A", "B", "C", "Pebble Beach"}));
    });
}

} // namespace
