/*
 * Tests ProjectModel against the process-wide defaults store. It covers the model's starting map,
 * loading the saved course map, writing its archives, reading the drag-and-drop list back, and
 * dropping or renaming a project's stored keys. Each test gets a fresh harness and model from the
 * fixture. Case tables stream their description into every failure, so a failing row names itself.
 * Stored values are read back through the support header's store(), unarchived() and
 * storedDragAndDropData().
 */
#include "kit/foundation/KeyedArchiver.h"
#include "kit/foundation/KeyedUnarchiver.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/Harness.h"
#include "src/projects/ProjectModel.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/src/projects/ProjectsTestSupport.h"

#include <gtest/gtest.h>

using namespace tarvel;
using namespace tarvel::testing;

namespace {

// Members are built in declaration order, so the harness exists before the model's constructor
// runs.
class ProjectModelTest : public ::testing::Test {
protected:
    kit::Harness harness;
    ProjectModel model;
};

TEST_F(ProjectModelTest, StartsWithTheDefaultProjectAndNoNames)
{
    EXPECT_EQ(model.imageDict, (Map{{"Augusta National Golf Club", "golfCourse0"}}));
    EXPECT_TRUE(model.data.empty());
    EXPECT_TRUE(model.searchData.empty());
    EXPECT_TRUE(model.originalData.empty());
}

// A stored map is taken only if it is a dictionary whose values are all strings. Otherwise
// imageDict and data keep what they held. When the map is taken, data becomes its keys in map
// order, so the stored "B", "A" gives data {"A", "B"}. searchData and originalData are never
// touched by loading.
TEST_F(ProjectModelTest, LoadingTakesTheStoredMapOnlyWhenEveryValueIsAString)
{
    struct Case {
        const char* what;
        std::optional<kit::PropertyList> stored;
        Map imageDict;
        Names data;
    } cases[] = {
        {"nothing stored", std::nullopt, {{"Augusta National Golf Club", "golfCourse0"}}, {"kept"}},
        {"a number among the values", kit::PropertyList::Dictionary{{"A", "golfCourse1"}, {"B", 3}},
         {{"Augusta National Golf Club", "golfCourse0"}}, {"kept"}},
        {"not a dictionary", kit::PropertyList(Names{"A"}), {{"Augusta National Golf Club", "golfCourse0"}}, {"kept"}},
        {"a map of strings", kit::PropertyList(Map{{"B", "golfCourse2"}, {"A", "golfCourse1"}}),
         {{"A", "golfCourse1"}, {"B", "golfCourse2"}}, {"A", "B"}},
    };
    for (const auto& c : cases) {
        ProjectModel loaded;
        loaded.data = {"kept"};
        loaded.searchData = {"search"};
        loaded.originalData = {"original"};
        // The store outlives each loop pass, so every case sets or clears the key itself instead
        // of inheriting the previous case's map.
        if (c.stored)
            store().set(*c.stored, DefaultsKeys::savedCourses);
        else
            store().removeObject(DefaultsKeys::savedCourses);
        loaded.loadSavedCourses();
        EXPECT_EQ(loaded.imageDict, c.imageDict) << c.what;
        EXPECT_EQ(loaded.data, c.data) << c.what;
        EXPECT_EQ(loaded.searchData, Names{"search"}) << c.what;
        EXPECT_EQ(loaded.originalData, Names{"original"}) << c.what;
    }
}

// data is archived as it stands, duplicate "B" included. savedCourses holds imageDict as a plain
// property list, while the three other keys hold keyed archives.
TEST_F(ProjectModelTest, SavingWritesTheThreeArchivesAndTheProjectMap)
{
    model.data = {"B", "A", "B"};
    model.originalData = {"?"};
    model.imageDict["B"] = "golfCourse4";
    model.saveProjects();
    EXPECT_EQ(unarchived(DefaultsKeys::dragAndDropData).stringArray(), (Names{"B", "A", "B"}));
    EXPECT_EQ(unarchived(DefaultsKeys::originalData).stringArray(), Names{"?"});
    EXPECT_EQ(unarchived(DefaultsKeys::imageDict).stringDictionary(),
              (Map{{"Augusta National Golf Club", "golfCourse0"}, {"B", "golfCourse4"}}));
    EXPECT_EQ(storedDragAndDropData(), (Names{"B", "A", "B"}));
    EXPECT_EQ(store().object(DefaultsKeys::savedCourses), kit::PropertyList(model.imageDict));
}

// Anything that is not a keyed archive of a string list reads back as nullopt, including raw bytes
// and a plain unarchived list. The read leaves the stored value in place.
TEST_F(ProjectModelTest, AnUnreadableOrForeignListReadsBackAsNothing)
{
    struct Case {
        const char* what;
        kit::PropertyList stored;
    } cases[] = {
        {"plain bytes", kit::Data{'n', 'o', 't'}},
        {"an archive of numbers", kit::KeyedArchiver::archivedData(kit::PropertyList(std::vector<double>{1, 2}))},
        {"an archive of a dictionary", kit::KeyedArchiver::archivedData(kit::PropertyList(Map{{"a", "b"}}))},
        {"a list that is no archive", kit::PropertyList(Names{"a"})},
    };
    for (const auto& c : cases) {
        store().set(c.stored, DefaultsKeys::dragAndDropData);
        EXPECT_FALSE(storedDragAndDropData().has_value()) << c.what;
        EXPECT_EQ(store().object(DefaultsKeys::dragAndDropData), c.stored) << c.what << " is left as it was";
    }
}

// When originalData lacks the name, its key keeps its odd non-archive value. The imageDict archive
// is still written and still holds "Gone". When the name is present, only its first occurrence is
// removed: {"Gone", "Other", "Gone"} becomes {"Other", "Gone"}. Another project's "-yards" list is
// untouched.
TEST_F(ProjectModelTest, RemovingAProjectDropsItsListsAndRewritesOriginalDataOnlyWhenItHeldTheName)
{
    for (const char* suffix : {DefaultsKeys::yardsSuffix, DefaultsKeys::parsSuffix, DefaultsKeys::scoresSuffix})
        store().set(kit::PropertyList(Names{"1"}), std::string("Gone") + suffix);
    store().set(kit::PropertyList(Names{"1"}), "Stays-yards");
    store().set(kit::PropertyList("untouched"), DefaultsKeys::originalData);
    model.imageDict["Gone"] = "golfCourse3";

    model.originalData = {"Other"};
    model.removeProjectDefaults("Gone");
    EXPECT_EQ(store().object(DefaultsKeys::originalData), kit::PropertyList("untouched"));
    EXPECT_EQ(unarchived(DefaultsKeys::imageDict).stringDictionary()->count("Gone"), 1u);

    model.originalData = {"Gone", "Other", "Gone"};
    model.removeProjectDefaults("Gone");
    EXPECT_EQ(unarchived(DefaultsKeys::originalData).stringArray(), (Names{"Other", "Gone"}));
    for (const char* suffix : {DefaultsKeys::yardsSuffix, DefaultsKeys::parsSuffix, DefaultsKeys::scoresSuffix})
        EXPECT_FALSE(store().object(std::string("Gone") + suffix)) << suffix;
    EXPECT_TRUE(store().object("Stays-yards"));
}

// Only keys that exist under the old name move, and each old key is removed after its move. A key
// already under the new name with no old counterpart stays as it was. Setting keys with no old
// value are not created.
TEST_F(ProjectModelTest, RenamingMovesOnlyTheSettingsStoredUnderTheOldName)
{
    store().set(kit::PropertyList(4), "Oldpar");
    store().set(kit::PropertyList(true), "NewyardsOn");
    store().set(kit::PropertyList(Names{"x"}), "Old-yards");
    model.moveProjectDefaults("Old", "New");
    EXPECT_EQ(store().object("Newpar"), kit::PropertyList(4));
    EXPECT_FALSE(store().object("Oldpar"));
    EXPECT_EQ(store().object("NewyardsOn"), kit::PropertyList(true));
    for (const char* untouched : {"NewfrontNine", "NewcardTransparency", "NewcourseName", "NewcolorChanged", "Newyards",
                                  "Newscore"})
        EXPECT_FALSE(store().object(untouched)) << untouched;
    EXPECT_TRUE(store().object("Old-yards")); // the scorecard lists are not settings
}

// A key is the name followed directly by the suffix, spaces included. The suffix constants carry
// their own hyphen, as the "-yards" result shows.
TEST_F(ProjectModelTest, ProjectKeysJoinTheNameAndTheSuffixWithoutASeparator)
{
    model.imageDict = {{"Augusta National Golf Club", "golfCourse0"}};
    store().set(kit::PropertyList(3), "Augusta National Golf Clubpar");
    model.moveProjectDefaults("Augusta National Golf Club", "Augusta");
    EXPECT_EQ(store().object("Augustapar"), kit::PropertyList(3));
    EXPECT_EQ(std::string(defaultProjectName) + DefaultsKeys::yardsSuffix, "Augusta National Golf Club-yards");
}

} // namespace
