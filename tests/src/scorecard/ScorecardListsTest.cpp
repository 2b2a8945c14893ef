/*
 * Tests of how lists stored in user defaults become the ten entries the editor shows, and how an
 * edit writes back without losing stored entries. screenList pads a stored list with "0" or cuts
 * it to ten. withEditedEntry replaces one entry, pads any gap with "0", and keeps entries past the
 * tenth. storedEntries turns a stored property list into texts, or into nothing when any element
 * is not a string or a finite number. The launch tests check that a value which is not a readable
 * list is copied under a free ".unreadable" key before the first edit replaces it.
 */
#include "kit/foundation/UserDefaults.h"
#include "src/scorecard/ScorecardLists.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>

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
    // Short lists are padded with "0" up to ten entries, and long lists are cut after the tenth,
    // so "x" and "y" are not shown.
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
    // Entry 4 of a two-entry list fills entries 2 and 3 with "0" and then writes "7". In the long
    // list only entry 8 changes and the trailing "x" stays. An empty list edited at entry 0
    // becomes a single "7".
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
    // Both lists are stored before the launch, so the editor reads them while it builds its rows.
    UserDefaults::standard().set(List{"3", "4"}, tarvel::DefaultsKeys::scoreArray);
    UserDefaults::standard().set(longScores, tarvel::DefaultsKeys::parArray);
    LaunchedEditor app(harness);
    auto& editor = *app.editor;
    // The short score list is shown padded, and the total position shows 3 + 4 = 7.
    EXPECT_EQ(app.texts(editor.scoreRow),
              (List{"  Score", "3", "4", "0", "0", "0", "0", "0", "0", "0", "7"}));
    // Position 9 is hole 9, which shows the ninth stored par; entries past the tenth never reach a
    // hole cell.
    EXPECT_EQ(app.cell(editor.parRow, 9).text(), "2");

    harness.tap(app.cell(editor.scoreRow, 3));
    harness.typeText("5");
    harness.tap(app.cell(editor.parRow, 1));
    harness.typeText("4");
    editor.dismissKeyboard();
    app.settle();

    // The focus moved on to hole 4, whose finished edit wrote the "0" it showed.
    EXPECT_EQ(UserDefaults::standard().stringArrayForKey(tarvel::DefaultsKeys::scoreArray), (List{"3", "4", "5", "0"}));
    // Only the first par changed; the long list keeps all twelve entries.
    longScores[0] = "4";
    EXPECT_EQ(UserDefaults::standard().stringArrayForKey(tarvel::DefaultsKeys::parArray), longScores);
    // The total follows the edit: 3 + 4 + 5 = 12.
    EXPECT_EQ(app.cell(editor.scoreRow, 10).text(), "12");
}

TEST(ScorecardListsTest, AStoredListIsReadAsTextsWithItsNumbersInDecimal)
{
    struct Case {
        const char* name;
        PropertyList stored;
        std::optional<List> entries;
    };
    // Integers are written in decimal, and whole reals lose their fraction (4.0 reads "4"). A
    // single Boolean, a nested list or a NaN rejects the whole list, and so does a stored value
    // that is not a list at all.
    const std::vector<Case> cases{
        {"strings", List{"4", "", "x"}, List{"4", "", "x"}},
        {"integers", PropertyList::Array{4, 3, -2, 0}, List{"4", "3", "-2", "0"}},
        {"reals", PropertyList::Array{4.0, 4.5}, List{"4", "4.5"}},
        {"a mixture", PropertyList::Array{"5", 4, 3.0}, List{"5", "4", "3"}},
        {"an empty list", PropertyList::Array{}, List{}},
        {"Booleans", PropertyList::Array{true, false}, std::nullopt},
        {"a list in the list", PropertyList::Array{"4", PropertyList::Array{}}, std::nullopt},
        {"a real that is no number", PropertyList::Array{std::numeric_limits<double>::quiet_NaN()}, std::nullopt},
        {"a dictionary", PropertyList::Dictionary{{"1", "4"}}, std::nullopt},
        {"a string", "4,4,3", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tarvel::storedEntries(c.stored), c.entries) << c.name;
}

// Another edition may store the pars as numbers; the editor showed the default pars instead, and the first
// edit wrote those over the golfer's list.
TEST(ScorecardListsTest, AListOfNumbersIsShownAndAnEditKeepsItsOtherEntries)
{
    Harness harness;
    UserDefaults::standard().set(PropertyList::Array{5, 3, 4, 4, 5, 3, 4, 4, 3, 0}, tarvel::DefaultsKeys::parArray);
    LaunchedEditor app(harness);
    auto& editor = *app.editor;
    // The shown total is computed from the holes, 5+3+4+4+5+3+4+4+3 = 35, and not taken from the
    // stored tenth "0".
    EXPECT_EQ(app.texts(editor.parRow), (List{"  Par", "5", "3", "4", "4", "5", "3", "4", "4", "3", "35"}));

    harness.tap(app.cell(editor.parRow, 1));
    harness.typeText("4");
    editor.dismissKeyboard();
    app.settle();
    // After the edit the list is stored as texts; only the first entry changed, and the stored "0"
    // is kept.
    EXPECT_EQ(UserDefaults::standard().object(tarvel::DefaultsKeys::parArray),
              PropertyList(List{"4", "3", "4", "4", "5", "3", "4", "4", "3", "0"}));
}

TEST(ScorecardListsTest, AStoredValueThatIsNoListIsKeptAsideBeforeAnEditWritesOverIt)
{
    Harness harness;
    // A dictionary is not a list, so the editor falls back to the default pars.
    const PropertyList stored = PropertyList::Dictionary{{"hole1", 5}, {"hole2", 3}};
    const PropertyList earlierCopy = "kept from before";
    UserDefaults::standard().set(stored, tarvel::DefaultsKeys::parArray);
    // The plain ".unreadable" key is taken beforehand, so the copy must take the next free name.
    UserDefaults::standard().set(earlierCopy, std::string(tarvel::DefaultsKeys::parArray) + ".unreadable");
    LaunchedEditor app(harness);
    auto& editor = *app.editor;
    EXPECT_EQ(app.cell(editor.parRow, 1).text(), "4") << "the default pars are shown";

    harness.tap(app.cell(editor.parRow, 1));
    harness.typeText("5");
    editor.dismissKeyboard();
    app.settle();
    auto& store = UserDefaults::standard();
    EXPECT_EQ(store.object("parArray.unreadable"), earlierCopy);
    // The copy went to "-2" because ".unreadable" was already in use, and the earlier copy there
    // was left untouched.
    EXPECT_EQ(store.object("parArray.unreadable-2"), stored);
    EXPECT_EQ(store.stringArrayForKey(tarvel::DefaultsKeys::parArray),
              (List{"5", "4", "3", "5", "4", "4", "4", "3", "5", "0"}));
    const auto lines = harness.consoleLines();
    // The console notes the copy exactly once, under the key it was kept as.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Could not read the stored \"parArray\" as a list of texts; it was kept as "
                         "\"parArray.unreadable-2\"."),
              1);

    harness.tap(app.cell(editor.parRow, 2));
    harness.typeText("4");
    editor.dismissKeyboard();
    app.settle();
    // Once the stored value reads as a list, later edits make no further copies.
    EXPECT_FALSE(store.object("parArray.unreadable-3").has_value()) << "a readable list needs no copy";
}

} // namespace
