/*
 * Drives the launched scorecard editor through a simulated phone harness and checks how its cells
 * take typed text, move the focus, store their lists in user defaults, draw score markers and
 * update the totals. Each fixture builds its own Harness and LaunchedEditor. The helpers tap,
 * type, dismiss the keyboard and run pending work, in the order the editor needs, before any
 * stored value, total or marker is read. Markers are found by their subview tags: 99 for the outer
 * outline and 100 for the inner one. One plain test seeds the defaults store before launch, so the
 * editor gets values the cells would never let a golfer type.
 */
#include "kit/foundation/UserDefaults.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace kit;
using tarvel::testing::LaunchedEditor;

namespace {

class EditorEditingTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so harness exists before app is built from it, and
    // app exists before editor dereferences app.editor.
    Harness harness{DeviceProfile::phone()};
    LaunchedEditor app{harness};
    tarvel::ViewController& editor = *app.editor;

    // Cells are addressed by position within a row: 1 to 9 are holes, and 10 is the row's total,
    // as score(10) is read below.
    TextField& par(size_t hole) { return app.cell(editor.parRow, hole); }
    TextField& score(size_t hole) { return app.cell(editor.scoreRow, hole); }
    TextField& yards(size_t hole) { return app.cell(editor.yardsRow, hole); }
    Responder* focus() { return harness.firstResponder(); }
    // Tapping first makes the cell the first responder and selects its text, so the typed text
    // replaces the old value rather than adding to it.
    void edit(TextField& cell, const std::string& text)
    {
        harness.tap(cell);
        harness.typeText(text);
    }
    // The editor stores and redraws only when an edit ends, as NothingIsStoredWhileTyping shows,
    // so tests call this before reading the store or the markers.
    void endEditing()
    {
        editor.dismissKeyboard();
        harness.runPending();
    }
    // Gives an empty list when the key holds no string array.
    std::vector<std::string> stored(const char* key)
    {
        return UserDefaults::standard().stringArrayForKey(key).value_or(std::vector<std::string>{});
    }
    // The yards row is hidden until its switch is on; settle lets that change finish before a
    // yards cell is tapped.
    void showYards()
    {
        harness.tap(*editor.yardsSwitch);
        app.settle();
    }
    void chooseHoles(int holes)
    {
        harness.tap(*editor.holesButton);
        harness.advance(0.3); // the menu takes touches once it has appeared
        ASSERT_TRUE(harness.chooseMenuAction("\u2009" + std::to_string(holes) + "\u2009"));
        app.settle();
    }
    // Keeps only the marker tags, in subview order: {} for no marker, {99} for a single outline
    // and {99, 100} for a doubled one.
    std::vector<int> markerTags(TextField& cell)
    {
        std::vector<int> tags;
        for (const auto& subview : cell.subviews()) {
            if (subview->tag() == 99 || subview->tag() == 100)
                tags.push_back(subview->tag());
        }
        return tags;
    }
};

TEST_F(EditorEditingTest, ParTakesOneDigitAndASelectedDigitIsReplacedAndMovesOn)
{
    // A par cell holds one digit. Typing at the end of a full cell is refused and keeps the focus.
    // Replacing the selection is accepted, moves the focus to the next par and stores the value,
    // because leaving the cell ends the edit.
    harness.tap(par(1));
    EXPECT_EQ(focus(), &par(1));
    EXPECT_EQ(par(1).selectedRange(), (TextRange{0, 1})); // all of it, selected after the tap
    par(1).setSelectedRange({1, 0});
    harness.typeText("4");
    EXPECT_EQ(par(1).text(), "4"); // a second digit is refused
    EXPECT_EQ(focus(), &par(1));

    par(1).selectAll();
    harness.typeText("5");
    EXPECT_EQ(par(1).text(), "5");
    EXPECT_EQ(focus(), &par(2));
    EXPECT_EQ(stored(tarvel::DefaultsKeys::parArray)[0], "5");
}

TEST_F(EditorEditingTest, YardsTakeThreeDigitsTheThirdMovesOnAndAFourthIsRefused)
{
    // Backspace removes the text selected by the tap. Two digits keep the focus, and the third
    // moves it on. In yards(3) the caret sits after its three-digit default, so a fourth digit is
    // refused.
    showYards();
    harness.tap(yards(2));
    harness.pressBackspace();
    harness.typeText("12");
    EXPECT_EQ(focus(), &yards(2));
    harness.typeText("3");
    EXPECT_EQ(yards(2).text(), "123");
    EXPECT_EQ(focus(), &yards(3));

    yards(3).setSelectedRange({3, 0});
    harness.typeText("9");
    EXPECT_EQ(yards(3).text(), "230");
}

TEST_F(EditorEditingTest, FocusRunsThroughYardsThenParThenScoreOfTheShownHoles)
{
    showYards();
    chooseHoles(5);
    harness.tap(yards(1));
    std::vector<Responder*> order;
    // 15 fields are 3 shown rows times 5 holes. Yards cells get "100" so that three digits move
    // the focus on; par and score cells get one digit.
    for (int i = 0; i < 15; ++i) {
        order.push_back(focus());
        auto* field = dynamic_cast<TextField*>(focus());
        ASSERT_TRUE(field);
        field->selectAll();
        harness.typeText(field->superviewPointer() == editor.yardsRow.get() ? "100" : "3");
    }
    std::vector<Responder*> expected;
    for (auto* row : {&editor.yardsRow, &editor.parRow, &editor.scoreRow}) {
        for (size_t hole = 1; hole <= 5; ++hole)
            expected.push_back(&app.cell(*row, hole));
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(focus(), &score(5)); // after the last score the focus stays
}

TEST_F(EditorEditingTest, NextOnTheCourseNamePutsTheFocusOnTheFirstPar)
{
    harness.tap(*editor.courseName);
    // Offset 20 is the end of "Flamingo Golf Course", so " West" is appended. Return then moves to
    // the first par, and the name is not stored under "courseName".
    editor.courseName->setSelectedRange({20, 0});
    harness.typeText(" West");
    EXPECT_EQ(editor.courseName->text(), "Flamingo Golf Course West"); // no limit
    harness.pressReturn();
    EXPECT_EQ(focus(), &par(1));
    EXPECT_EQ(UserDefaults::standard().object("courseName"), std::nullopt);
}

// On par 4: one under draws an outline with radius 11.25, a circle half of 22.5 wide. One over
// draws a square (radius 0). Two or more either way adds the inner outline, and par draws none.
// All cases reuse hole 1, so each one also checks that the previous markers are removed.
TEST_F(EditorEditingTest, ScoreMarkersFollowScoreMinusPar)
{
    struct Case {
        std::string score;
        std::vector<int> tags;
        double outerRadius;
    };
    // Par 4 on hole 1.
    for (const Case& c : {Case{"3", {99}, 11.25}, Case{"2", {99, 100}, 11.25}, Case{"5", {99}, 0},
                          Case{"7", {99, 100}, 0}, Case{"4", {}, 0}, Case{"1", {99, 100}, 11.25}}) {
        edit(score(1), c.score);
        endEditing();
        EXPECT_EQ(markerTags(score(1)), c.tags) << "score " << c.score;
        auto outer = score(1).viewWithTag(99);
        // At par there is no outline to measure.
        if (!outer)
            continue;
        Rect frame = app.frame(*outer);
        Rect cell = app.frame(score(1));
        EXPECT_NEAR(frame.width(), 22.5, 1.0 / 3);
        EXPECT_NEAR(frame.height(), 22.5, 1.0 / 3);
        EXPECT_NEAR(frame.midX(), cell.midX(), 0.25);
        EXPECT_NEAR(frame.midY(), cell.midY(), 0.25);
        EXPECT_EQ(outer->cornerRadius(), c.outerRadius);
        EXPECT_EQ(outer->borderWidth(), 0.6);
        EXPECT_EQ(outer->borderColor(), Color::white());
        EXPECT_FALSE(outer->isUserInteractionEnabled());
        // The inner outline is 4 points narrower, and as a circle its radius is half its width:
        // 18.5 / 2 = 9.25.
        if (auto inner = score(1).viewWithTag(100)) {
            EXPECT_NEAR(app.frame(*inner).width(), 18.5, 1.0 / 3);
            EXPECT_EQ(inner->cornerRadius(), c.outerRadius > 0 ? 9.25 : 0);
        }
    }
}

TEST_F(EditorEditingTest, DefaultCardIsMarkedAgainstItsPars)
{
    // Scores 3 4 4 6 4 5 4 3 4 against pars 4 4 3 5 4 4 4 3 5.
    std::vector<std::vector<int>> expected{{99}, {}, {99}, {99}, {}, {99}, {}, {}, {99}};
    // Score minus par per hole is -1, 0, +1, +1, 0, +1, 0, 0, -1, so only the non-zero holes carry
    // a single outline.
    for (size_t hole = 1; hole <= 9; ++hole)
        EXPECT_EQ(markerTags(score(hole)), expected[hole - 1]) << "hole " << hole;
}

TEST_F(EditorEditingTest, ParEditRedrawsTheMarkerOfItsHole)
{
    // Only the par changes, yet hole 2's score marker is rebuilt: score 4 on par 5 is one under,
    // which gives one circle.
    edit(par(2), "5"); // score 4 on par 5
    endEditing();
    EXPECT_EQ(markerTags(score(2)), (std::vector<int>{99}));
    EXPECT_EQ(score(2).viewWithTag(99)->cornerRadius(), 11.25);
}

TEST_F(EditorEditingTest, EmptiedScoreIsStoredEmptyLeavesTheTotalAndKeepsItsMarker)
{
    // The default scores sum to 37. Emptying hole 1's 3 stores "" and leaves 34, while the old
    // outline for 3 on par 4 stays.
    harness.tap(score(1));
    harness.pressBackspace();
    endEditing();
    EXPECT_EQ(score(1).text(), "");
    EXPECT_EQ(stored(tarvel::DefaultsKeys::scoreArray)[0], "");
    harness.runPending();
    EXPECT_EQ(score(10).text(), "34");
    EXPECT_EQ(markerTags(score(1)), (std::vector<int>{99}));
    EXPECT_TRUE(harness.consoleContains("Yard Sum: 3447, Par Sum: 36, Score Sum: 34"));
}

TEST_F(EditorEditingTest, TotalsAddAllNineHolesWhateverIsShown)
{
    // Only three holes are shown, but the totals still cover all nine. Hole 2 going from 4 to 9
    // raises 37 to 42, and par and yards keep their defaults.
    chooseHoles(3);
    showYards();
    edit(score(2), "9");
    endEditing();
    harness.runPending();
    EXPECT_EQ(score(10).text(), "42");
    EXPECT_EQ(par(10).text(), "36");
    EXPECT_EQ(yards(10).text(), "3447");
    auto lines = harness.consoleLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"Yard Sum: 3447, Par Sum: 36, Score Sum: 42",
                                        "Updating yardsOutTextField with sum: 3447",
                                        "Updating parsOutTextField with sum: 36",
                                        "Updating scoresOutTextField with sum: 42"}));
}

// Stored lists are whatever the store holds, not only what the one-digit cells let the golfer type.
TEST(EditorStoredListsTest, ScoresAtTheLimitsOfAnIntAreSummedAndMarkedWithoutOverflowing)
{
    // The lists are written before LaunchedEditor is built, so the editor reads them at launch.
    // Each list gets a tenth entry "0", like the lists the editor itself stores.
    Harness harness{DeviceProfile::phone()};
    std::vector<std::string> scores(9, "2147483647"), pars(9, "-1");
    scores[1] = "-2147483648", pars[1] = "1";
    scores.push_back("0"), pars.push_back("0");
    UserDefaults::standard().set(PropertyList::Array(scores.begin(), scores.end()), tarvel::DefaultsKeys::scoreArray);
    UserDefaults::standard().set(PropertyList::Array(pars.begin(), pars.end()), tarvel::DefaultsKeys::parArray);
    LaunchedEditor app(harness);
    ASSERT_TRUE(app.editor);
    auto& editor = *app.editor;

    // Eight times 2147483647 plus -2147483648 is 17179869176 - 2147483648 = 15032385528. This is
    // too large for an int, so the sum is expected in a wider type. Pars give 8 × -1 + 1 = -7.
    EXPECT_EQ(app.cell(editor.scoreRow, 10).text(), "15032385528"); // 8 x 2147483647 - 2147483648
    EXPECT_EQ(app.cell(editor.parRow, 10).text(), "-7");
    EXPECT_TRUE(harness.consoleContains("Updating scoresOutTextField with sum: 15032385528"));
    // 2147483647 on par -1 is far over par; -2147483648 on par 1 far under.
    auto outline = [&](size_t hole) { return app.cell(editor.scoreRow, hole).viewWithTag(99); };
    ASSERT_TRUE(outline(1) && outline(2));
    // The differences 2147483647 - (-1) and -2147483648 - 1 each fall one step outside int's
    // range. The doubled square and doubled circle are expected only if they are not wrapped.
    EXPECT_EQ(outline(1)->cornerRadius(), 0) << "a square";
    EXPECT_TRUE(app.cell(editor.scoreRow, 1).viewWithTag(100)) << "doubled";
    EXPECT_EQ(outline(2)->cornerRadius(), 11.25) << "a circle";
    EXPECT_TRUE(app.cell(editor.scoreRow, 2).viewWithTag(100)) << "doubled";
}

TEST_F(EditorEditingTest, EveryEditStoresTheWholeListWithItsTenthEntryZero)
{
    showYards();
    // Each tap ends the previous cell's edit, so all three lists are written. Score 2 on par 4 is
    // two under, which gives a doubled circle.
    edit(yards(9), "400");
    edit(par(9), "4");
    edit(score(9), "2");
    endEditing();
    auto yardsList = stored(tarvel::DefaultsKeys::yardsArray);
    auto parList = stored(tarvel::DefaultsKeys::parArray);
    auto scoreList = stored(tarvel::DefaultsKeys::scoreArray);
    ASSERT_EQ(yardsList.size(), 10u);
    ASSERT_EQ(parList.size(), 10u);
    ASSERT_EQ(scoreList.size(), 10u);
    EXPECT_EQ(yardsList[8], "400");
    EXPECT_EQ(parList[8], "4");
    EXPECT_EQ(scoreList[8], "2");
    EXPECT_EQ(yardsList[9], "0");
    EXPECT_EQ(parList[9], "0");
    EXPECT_EQ(scoreList[9], "0");
    EXPECT_EQ(scoreList, editor.scoreArray);
    EXPECT_EQ(markerTags(score(9)), (std::vector<int>{99, 100}));
}

TEST_F(EditorEditingTest, NothingIsStoredWhileTyping)
{
    // Hole 4's default score is "6". A backspace alone leaves the store untouched until the edit
    // ends.
    harness.tap(score(4));
    harness.pressBackspace();
    EXPECT_EQ(stored(tarvel::DefaultsKeys::scoreArray)[3], "6");
    endEditing();
    EXPECT_EQ(stored(tarvel::DefaultsKeys::scoreArray)[3], "");
}

TEST_F(EditorEditingTest, LettersArePastedAsTypedStoredAndLeftOutOfTotalsAndMarkers)
{
    // A paste is stored as it is, letter and all. The total skips it like an empty cell, and the
    // marker drawn for the old 3 is left in place.
    harness.tap(score(1));
    harness.pasteText("x"); // replaces the selected "3"
    endEditing();
    EXPECT_EQ(stored(tarvel::DefaultsKeys::scoreArray)[0], "x");
    harness.runPending();
    EXPECT_EQ(score(10).text(), "34");
    EXPECT_EQ(markerTags(score(1)), (std::vector<int>{99})); // kept from before
}

} // namespace
