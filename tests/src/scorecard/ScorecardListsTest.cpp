#include "kit/foundation/UserDefaults.h"
#include "src/scorecard/ScorecardLists.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace kit;
using tarvel::ScorecardList;
using tarvel::testing::LaunchedEditor;

namespace {

using List = std::vector<std::string>;

TEST(ScorecardListsTest, AStoredListIsReadAsTenEntriesPaddedWithZeroOrCut)
{
    struct Case {
        List stored;
        ScorecardList shown;
    };
    const std::vector<Case> cases{
        {{}, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {{"3", "4"}, {"3", "4", "0", "0", "0", "0", "0", "0", "0", "0"}},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "45", "x", "y"}, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "45"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tarvel::screenList(c.stored), c.shown);
}

TEST(ScorecardListsTest, AnEditWritesItsOwnEntryAndKeepsEveryOther)
{
    struct Case {
        List stored;
        size_t entry;
        List written;
    };
    const std::vector<Case> cases{
        {{"3", "4"}, 1, {"3", "7"}},
        {{"3", "4"}, 4, {"3", "4", "0", "0", "7"}},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "x"}, 8, {"1", "2", "3", "4", "5", "6", "7", "8", "7", "0", "x"}},
        {{}, 0, {"7"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tarvel::withEditedEntry(c.stored, c.entry, "7"), c.written);
}

// A list of another length, as an older or newer edition may have stored it, survives the first edit.
TEST(ScorecardListsTest, TheEditorShowsAShortOrLongStoredListAndAnEditLosesNothingOfIt)
{
    Harness harness;
    List longScores{"2", "3", "4", "5", "6", "5", "4", "3", "2", "34", "7", "7"};
    UserDefaults::standard().set(List{"3", "4"}, tarvel::DefaultsKeys::scoreArray);
    UserDefaults::standard().set(longScores, tarvel::DefaultsKeys::parArray);
    LaunchedEditor app(harness);
    auto& editor = *app.editor;
    EXPECT_EQ(app.texts(editor.scoreRow),
              (List{"  Score", "3", "4", "0", "0", "0", "0", "0", "0", "0", "7"}));
    EXPECT_EQ(app.cell(editor.parRow, 9).text(), "2");

    harness.tap(app.cell(editor.scoreRow, 3));
    harness.typeText("5");
    harness.tap(app.cell(editor.parRow, 1));
    harness.typeText("4");
    editor.dismissKeyboard();
    app.settle();

    // The focus moved on to hole 4, whose finished edit wrote the "0" it showed.
    EXPECT_EQ(UserDefaults::standard().stringArrayForKey(tarvel::DefaultsKeys::scoreArray), (List{"3", "4", "5", "0"}));
    longScores[0] = "4";
    EXPECT_EQ(UserDefaults::standard().stringArrayForKey(tarvel::DefaultsKeys::parArray), longScores);
    EXPECT_EQ(app.cell(editor.scoreRow, 10).text(), "12");
}

} // namespace
