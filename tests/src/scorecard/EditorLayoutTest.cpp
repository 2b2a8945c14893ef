/*
 * Checks the editor's layout on phone and pad: the sizes and places of the card, the customize
 * panel and the Continue button. It also covers which card rows the switches show, how the
 * hole-number option grows the panel and fades out, how the keyboard lifts the button, and which
 * cells refuse touches. Frames are compared within one pixel at the phone's scale.
 */
#include "kit/ui/Keyboard.h"
#include "kit/ui/Switch.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace kit;
using tarvel::testing::LaunchedEditor;

namespace {

// One pixel in points on a screen of scale 3.
constexpr double pixel = 1.0 / 3;

class EditorLayoutTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    LaunchedEditor app{harness};
    tarvel::ViewController& editor = *app.editor;

    Button& continueButton() { return dynamic_cast<Button&>(*harness.findViewWithText("Continue")); }
    // The y in screen points where the safe area ends at the bottom.
    double safeAreaBottom() { return harness.profile().screenSize.height - harness.profile().safeAreaInsets.bottom; }
    std::vector<View*> shownCardRows()
    {
        std::vector<View*> shown;
        // Rows are collected in stack order, so the comparisons below also check row order.
        for (const auto& row : editor.scorecardView->arrangedSubviews()) {
            if (!row->isHidden())
                shown.push_back(row.get());
        }
        return shown;
    }
};

TEST_F(EditorLayoutTest, PhoneCardButtonAndPanelHaveTheirSizes)
{
    ASSERT_TRUE(app.editor);
    Rect card = app.frame(*editor.scorecardView);
    // Each row is 351 / 14 ≈ 25.1 points high, so the three default rows make about 75.2.
    EXPECT_NEAR(card.width(), 351, pixel);
    EXPECT_NEAR(card.midX(), 195, pixel);
    for (View* row : shownCardRows())
        EXPECT_NEAR(app.frame(*row).height(), 351.0 / 14, pixel);
    EXPECT_NEAR(card.height(), 3 * 351.0 / 14, pixel);

    Rect button = app.frame(continueButton());
    EXPECT_NEAR(button.width(), 351, pixel);
    EXPECT_EQ(button.height(), 64);
    EXPECT_NEAR(button.maxY(), safeAreaBottom() - 16, pixel);
    // A corner radius of half the 64-point height rounds the button's ends fully.
    EXPECT_EQ(continueButton().cornerRadius(), 32);

    Rect panel = app.frame(*editor.customizeStack);
    EXPECT_NEAR(panel.width(), 351, pixel);
    EXPECT_NEAR(panel.height(), 150, pixel);
    // The panel rests 44 points above the button, which itself sits 16 points above the safe
    // area's bottom.
    EXPECT_NEAR(panel.maxY(), button.y() - 44, pixel);
}

TEST_F(EditorLayoutTest, CardStartsWithTitleParAndScoreAndTheSwitchesAddRows)
{
    EXPECT_EQ(shownCardRows(), (std::vector<View*>{editor.titleRow.get(), editor.parRow.get(), editor.scoreRow.get()}));

    // Turning yards on inserts the yards row above par but not the hole-number option, which comes
    // with the hole switch.
    harness.tap(*editor.yardsSwitch);
    app.settle();
    EXPECT_EQ(shownCardRows(), (std::vector<View*>{editor.titleRow.get(), editor.yardsRow.get(), editor.parRow.get(),
                                                    editor.scoreRow.get()}));
    EXPECT_TRUE(editor.holeNumbersView->isHidden());

    harness.tap(*editor.holeSwitch);
    app.settle();
    EXPECT_EQ(shownCardRows(), (std::vector<View*>{editor.titleRow.get(), editor.holeRow.get(), editor.yardsRow.get(),
                                                    editor.parRow.get(), editor.scoreRow.get()}));
    EXPECT_FALSE(editor.holeNumbersView->isHidden());
    EXPECT_EQ(editor.holeNumbersView->alpha(), 1);
    EXPECT_EQ(editor.customizeStack->arrangedSubviews().back(), editor.holeNumbersView);
    EXPECT_NEAR(app.frame(*editor.scorecardView).height(), 5 * 351.0 / 14, pixel);
}

TEST_F(EditorLayoutTest, HoleNumbersOptionGrowsThePanelUpwardsAndLeavesAgain)
{
    Rect before = app.frame(*editor.customizeStack);
    harness.tap(*editor.holeSwitch);
    EXPECT_FALSE(editor.holeNumbersView->isHidden());
    // The height constant is already 200 right after the tap. Settling then grows the panel
    // upward, since its bottom stays put.
    EXPECT_EQ(editor.customizeStackHeightConstraint->constant(), 200);
    app.settle();
    Rect grown = app.frame(*editor.customizeStack);
    EXPECT_NEAR(grown.height(), 200, pixel);
    EXPECT_NEAR(grown.maxY(), before.maxY(), pixel);
    EXPECT_TRUE(editor.holeNumbersView->transform().isIdentity());

    harness.tap(*editor.holeSwitch);
    harness.advance(0.1);
    // Turning the option off fades it before hiding it, so 0.1 s in it is still shown.
    EXPECT_FALSE(editor.holeNumbersView->isHidden()); // fading out first
    app.settle();
    EXPECT_TRUE(editor.holeNumbersView->isHidden());
    EXPECT_TRUE(editor.holeRow->isHidden());
    EXPECT_NEAR(app.frame(*editor.customizeStack).height(), 150, pixel);
}

TEST_F(EditorLayoutTest, ShowHolesSwitchedOnAgainWhileTheOptionFadesKeepsTheOption)
{
    harness.tap(*editor.holeSwitch);
    app.settle();
    // Turning the switch back on mid-fade must cancel the pending hide, leaving the option fully
    // opaque and 200 - 150 = 50 points high.
    harness.tap(*editor.holeSwitch);
    harness.advance(0.1); // halfway through the fade
    harness.tap(*editor.holeSwitch);
    app.settle();

    ASSERT_TRUE(editor.holeSwitch->isOn());
    EXPECT_FALSE(editor.holeRow->isHidden());
    EXPECT_FALSE(editor.holeNumbersView->isHidden());
    EXPECT_EQ(editor.holeNumbersView->alpha(), 1);
    EXPECT_EQ(editor.customizeStackHeightConstraint->constant(), 200);
    EXPECT_NEAR(app.frame(*editor.customizeStack).height(), 200, pixel);
    EXPECT_NEAR(app.frame(*editor.holeNumbersView).height(), 50, 1);
}

TEST_F(EditorLayoutTest, BackgroundTapClosesTheKeyboardAndLabelTotalAndHoleCellsTakeNoTouches)
{
    harness.tap(app.cell(editor.scoreRow, 3));
    EXPECT_EQ(harness.firstResponder(), &app.cell(editor.scoreRow, 3));
    // Point (8, 300) lies outside both the card and the panel.
    harness.tap(Point{8, 300}); // beside the card and the panel
    EXPECT_EQ(harness.firstResponder(), nullptr);
    app.settle(); // the panel takes touches again once the keyboard's animation is over

    harness.tap(*editor.holeSwitch);
    app.settle();
    // Hole numbers, the row label and the total never become first responder when tapped.
    for (auto* untouchable : {&app.cell(editor.holeRow, 4), &app.cell(editor.parRow, 0), &app.cell(editor.parRow, 10)}) {
        harness.tap(*untouchable);
        EXPECT_EQ(harness.firstResponder(), nullptr);
    }
}

TEST_F(EditorLayoutTest, KeyboardLiftsTheContinueButtonAndLetsItDownAgain)
{
    harness.tap(app.cell(editor.parRow, 2));
    app.settle();
    ASSERT_TRUE(Keyboard::isVisible());
    EXPECT_EQ(Keyboard::frame().height(), 336);
    // The keyboard is 336 points high, and the button's bottom constraint moves it 330 points up
    // from its resting place above the safe area's bottom.
    EXPECT_NEAR(app.frame(continueButton()).maxY(), safeAreaBottom() - 330, pixel);
    EXPECT_EQ(editor.continueButtonBottom->constant(), -330);
    // The panel stays where it rested, under the keyboard, and leaves the card in sight.
    Rect panel = app.frame(*editor.customizeStack);
    // Resting bottom is 16 + 64 + 44 = 124 points above the safe area's bottom, below the lifted
    // button.
    EXPECT_NEAR(panel.maxY(), safeAreaBottom() - 16 - 64 - 44, pixel);
    EXPECT_GT(panel.y(), app.frame(continueButton()).maxY());

    harness.tap(Point{8, 300}); // beside the card and the panel
    app.settle();
    EXPECT_NEAR(app.frame(continueButton()).maxY(), safeAreaBottom() - 16, pixel);
}

TEST_F(EditorLayoutTest, CellsHaveTheirFontsAndTheTitleRowItsTexts)
{
    EXPECT_EQ(editor.courseName->text(), "Flamingo Golf Course");
    EXPECT_EQ(editor.appLabel->text(), "tarvel");
    EXPECT_EQ(editor.courseName->font(), Font::boldSystemFont(14));
    EXPECT_EQ(app.cell(editor.parRow, 1).font(), Font::boldSystemFont(14));
    // Yards cells, holding up to three digits, use 12 points while the yards label keeps 14.
    EXPECT_EQ(app.cell(editor.yardsRow, 1).font(), Font::boldSystemFont(12));
    EXPECT_EQ(app.cell(editor.yardsRow, 10).font(), Font::boldSystemFont(12));
    EXPECT_EQ(app.cell(editor.yardsRow, 0).font(), Font::boldSystemFont(14));
    EXPECT_EQ(app.texts(editor.scoreRow).front(), "  Score");
    EXPECT_EQ(app.cell(editor.scoreRow, 1).keyboardType(), KeyboardType::numberPad);
    EXPECT_EQ(editor.courseName->returnKeyType(), ReturnKeyType::next);
}

class PadEditorLayoutTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::pad()};
    LaunchedEditor app{harness};
};

TEST_F(PadEditorLayoutTest, CardAndButtonTakeSixtyFivePercentAndCellFontsAreLarger)
{
    auto& editor = *app.editor;
    // 65% of the pad's 1024-point width is 665.6, and each row is one fourteenth of it, about 47.5
    // points.
    double width = 1024 * 0.65;
    EXPECT_NEAR(app.frame(*editor.scorecardView).width(), width, 0.5);
    EXPECT_NEAR(app.frame(*harness.findViewWithText("Continue")).width(), width, 0.5);
    EXPECT_NEAR(app.frame(*editor.titleRow).height(), width / 14, 0.5);
    EXPECT_EQ(app.cell(editor.parRow, 1).font(), Font::boldSystemFont(16));
    EXPECT_EQ(app.cell(editor.yardsRow, 1).font(), Font::boldSystemFont(14));
    EXPECT_EQ(editor.appLabel->font(), Font::boldSystemFont(16));
}

} // namespace
