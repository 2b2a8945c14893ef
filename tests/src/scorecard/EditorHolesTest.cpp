/*
 * Checks the menu that sets how many holes the card shows and the stepper that sets its first
 * hole. It covers which hole numbers appear, how the card narrows and its titles shrink for short
 * cards, and how the menu is built on an older system and on a pad. The fixture takes a
 * DeviceProfile, so subclasses reuse its helpers on other devices. Helpers step the stepper one
 * value at a time and read the hole row without its label cell.
 */
#include "kit/ui/Menu.h"
#include "kit/ui/Stepper.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace kit;
using tarvel::testing::LaunchedEditor;

namespace {

// Thin space that wraps each hole count in the palette menu's titles.
const std::string thin = "\u2009";

class EditorHolesTest : public ::testing::Test {
protected:
    // The default argument lets gtest construct the fixture with no arguments, while subclasses
    // pass their own profile.
    explicit EditorHolesTest(DeviceProfile profile = DeviceProfile::phone()) : harness(std::move(profile)) {}

    Harness harness;
    LaunchedEditor app{harness};
    tarvel::ViewController& editor = *app.editor;

    void chooseHoles(int holes)
    {
        harness.tap(*editor.holesButton);
        harness.advance(0.3); // the menu takes touches once it has appeared
        ASSERT_TRUE(harness.isMenuShown());
        ASSERT_TRUE(harness.chooseMenuAction(thin + std::to_string(holes) + thin));
        app.settle();
    }
    void stepFirstHoleTo(int first)
    {
        // Moves one step at a time and runs pending work after each step. It stops at the target
        // or after 20 steps, so a value the stepper cannot reach fails the ASSERT_EQ below instead
        // of looping.
        for (int step = 0; step < 20 && static_cast<int>(editor.holeNumberStepper->value()) != first; ++step) {
            if (editor.holeNumberStepper->value() < first)
                editor.holeNumberStepper->increment();
            else
                editor.holeNumberStepper->decrement();
            harness.runPending();
        }
        ASSERT_EQ(editor.holeNumberStepper->value(), first);
        app.settle();
    }
    std::vector<std::string> holeRow()
    {
        auto texts = app.texts(editor.holeRow);
        // Drops the label cell, leaving the nine hole cells and the total.
        return {texts.begin() + 1, texts.end()};
    }
    std::vector<std::string> shownHoleRow()
    {
        std::vector<std::string> shown;
        auto cells = app.cells(editor.holeRow);
        for (size_t p = 1; p < cells.size(); ++p) {
            if (!cells[p]->isHidden())
                shown.push_back(cells[p]->text());
        }
        return shown;
    }
    double cardWidth() { return app.frame(*editor.scorecardView).width(); }
};

TEST_F(EditorHolesTest, NineHolesFromTenReadTenToEighteenAndIn)
{
    // With nine holes, first hole 10 already ends at 18, so 10 is the largest first hole and a
    // further increment leaves it unchanged.
    EXPECT_EQ(editor.holeNumberStepper->maximumValue(), 10);
    stepFirstHoleTo(10);
    EXPECT_EQ(editor.startingHole, 10);
    EXPECT_EQ(holeRow(), (std::vector<std::string>{"10", "11", "12", "13", "14", "15", "16", "17", "18", "In"}));
    editor.holeNumberStepper->increment(); // already at the largest first hole
    harness.runPending();
    EXPECT_EQ(editor.startingHole, 10);
}

TEST_F(EditorHolesTest, FirstHolesOfAThreeHoleCard)
{
    struct Case {
        int first;
        std::vector<std::string> shown;
    };
    chooseHoles(3);
    // 16 + 3 - 1 = 18, so 16 is the largest first hole for three holes. The total reads "In" on
    // the cards starting at 10 or later here, and "Out" on those starting before.
    EXPECT_EQ(editor.holeNumberStepper->maximumValue(), 16);
    for (const Case& c : {Case{16, {"16", "17", "18", "In"}}, Case{7, {"7", "8", "9", "Out"}},
                          Case{1, {"1", "2", "3", "Out"}}}) {
        stepFirstHoleTo(c.first);
        EXPECT_EQ(shownHoleRow(), c.shown) << "first hole " << c.first;
        auto texts = holeRow();
        EXPECT_EQ(texts[3], ""); // holes beyond the card are blank
        EXPECT_EQ(texts[8], "");
    }
}

TEST_F(EditorHolesTest, FewerHolesKeepTheFirstHoleAndMoreHolesLowerIt)
{
    // Fewer holes keep first hole 10, since 10 to 12 still fit. Nine holes from 16 would run past
    // 18, so the first hole drops to the new maximum, 10.
    stepFirstHoleTo(10);
    chooseHoles(3);
    EXPECT_EQ(editor.startingHole, 10);
    EXPECT_EQ(shownHoleRow(), (std::vector<std::string>{"10", "11", "12", "In"}));

    stepFirstHoleTo(16);
    chooseHoles(9);
    EXPECT_EQ(editor.startingHole, 10);
    EXPECT_EQ(editor.holeNumberStepper->value(), 10);
    EXPECT_EQ(editor.holeNumberStepper->maximumValue(), 10);
    EXPECT_EQ(shownHoleRow().front(), "10");
}

TEST_F(EditorHolesTest, CardNarrowsToTheHolesAndShortCardsGetSmallerTitles)
{
    struct Case {
        int holes;
        double width;
        double titleSize;
    };
    // The widths fit 115 points of label and total plus (351 - 115) / 9 ≈ 26.2 points per hole.
    // For 5 holes that is 5 × 26.22 + 115 ≈ 246.1. Titles are 11 points for three or four holes.
    for (const Case& c : {Case{5, 246.1, 14}, Case{3, 193.7, 11}, Case{4, 219.9, 11}, Case{9, 351, 14}}) {
        chooseHoles(c.holes);
        EXPECT_NEAR(cardWidth(), c.width, 0.4) << c.holes << " holes";
        EXPECT_EQ(editor.courseName->font(), Font::boldSystemFont(c.titleSize)) << c.holes << " holes";
        EXPECT_EQ(editor.appLabel->font(), Font::boldSystemFont(c.titleSize)) << c.holes << " holes";
        EXPECT_EQ(editor.holesButton->currentTitle(), "   " + std::to_string(c.holes) + "     ");
        for (const auto& row : editor.rows) {
            auto cells = app.cells(row);
            for (int p = 1; p <= 9; ++p)
                EXPECT_EQ(cells[static_cast<size_t>(p)]->isHidden(), p > c.holes);
            // The label and total columns stay shown whatever the count.
            EXPECT_FALSE(cells[0]->isHidden());
            EXPECT_FALSE(cells[10]->isHidden());
        }
    }
}

TEST_F(EditorHolesTest, MenuIsAPaletteOfThreeToNineWithTheCurrentNumberOn)
{
    chooseHoles(5);
    const auto& menu = editor.holesButton->menu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isPalette());
    EXPECT_EQ(menu->title, "");
    std::vector<std::string> titles;
    for (const auto& element : menu->children) {
        auto action = std::dynamic_pointer_cast<MenuAction>(element);
        ASSERT_TRUE(action);
        titles.push_back(action->title);
        // Only the current count's action is on.
        EXPECT_EQ(action->state == MenuAction::State::on, action->title == thin + "5" + thin);
    }
    std::vector<std::string> expected;
    for (int holes = 3; holes <= 9; ++holes)
        expected.push_back(thin + std::to_string(holes) + thin);
    EXPECT_EQ(titles, expected);
    EXPECT_TRUE(editor.holesButton->showsMenuAsPrimaryAction());
}

TEST_F(EditorHolesTest, HiddenColumnsKeepTheirTexts)
{
    chooseHoles(3);
    // Hiding columns leaves their texts in place, and the total still counts hole 9: 37.
    EXPECT_EQ(app.texts(editor.parRow)[9], "5");
    EXPECT_EQ(app.texts(editor.scoreRow)[9], "4");
    EXPECT_EQ(app.texts(editor.scoreRow)[10], "37");
}

class OlderSystemHolesTest : public EditorHolesTest {
protected:
    static DeviceProfile olderPhone()
    {
        auto profile = DeviceProfile::phone();
        // On system 16 the menu is a single-selection list with plain titles instead of the
        // palette.
        profile.systemMajorVersion = 16;
        return profile;
    }
    OlderSystemHolesTest() : EditorHolesTest(olderPhone()) {}
};

TEST_F(OlderSystemHolesTest, MenuListsNineDownToThreeAsASingleSelection)
{
    const auto& menu = editor.holesButton->menu();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->isPalette());
    EXPECT_TRUE(menu->isSingleSelection());
    std::vector<std::string> titles;
    for (const auto& element : menu->children)
        titles.push_back(element->title);
    EXPECT_EQ(titles, (std::vector<std::string>{"9", "8", "7", "6", "5", "4", "3"}));
    EXPECT_EQ(menu->selectedActions().size(), 1u);
    // Nine holes is selected at launch.
    EXPECT_EQ(menu->selectedActions().front()->title, "9");

    harness.tap(*editor.holesButton);
    harness.advance(0.3);
    ASSERT_TRUE(harness.chooseMenuAction("4"));
    app.settle();
    EXPECT_EQ(editor.selectedHoles, 4);
    EXPECT_EQ(editor.holesButton->menu()->selectedActions().front()->title, "4");
}

class PadHolesTest : public EditorHolesTest {
protected:
    PadHolesTest() : EditorHolesTest(DeviceProfile::pad()) {}
};

TEST_F(PadHolesTest, TitlesShrinkByTwoOnShortCards)
{
    chooseHoles(4);
    EXPECT_EQ(editor.courseName->font(), Font::boldSystemFont(14));
    chooseHoles(6);
    EXPECT_EQ(editor.courseName->font(), Font::boldSystemFont(16));
    // The pad card is 1024 × 0.65 = 665.6 wide. Six holes give (665.6 - 115) / 9 × 6 + 115 ≈
    // 482.1.
    EXPECT_NEAR(cardWidth(), (1024 * 0.65 - 115) / 9 * 6 + 115, 0.5);
}

} // namespace
