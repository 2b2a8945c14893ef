/*
 * Checks alerts, action sheets and menus as shown through the harness on a phone profile. The
 * fixture's members start in declaration order, so the harness exists before the window is made
 * around home, and log collects what each handler records. Alert tests show that choosing an
 * action dismisses first and runs the handler only after time advances, and how cancel actions are
 * placed. Menu tests tap a button whose menu is its primary action, choose entries by title, and
 * check where the list opens and which entries stay selected.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuPresentation.h"
#include "kit/ui/Presentation.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

class AlertMenuTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<ViewController> home = std::make_shared<ViewController>();
    std::shared_ptr<Window> window = harness.makeWindow(home);
    std::vector<std::string> log;

    std::shared_ptr<AlertController> contactAlert()
    {
        auto alert = AlertController::make("Contact Developer", "", AlertController::Style::alert);
        for (const char* title : {"Open Email App", "Copy Email Address"}) {
            // Each handler notes whether an alert is still presented when it runs, so a log entry
            // without the suffix proves the alert was gone first.
            alert->addAction(AlertAction::make(title, AlertAction::Style::defaultStyle, [this](AlertAction& action) {
                log.push_back(action.title() + (harness.presentedAlert() ? " (alert still up)" : ""));
            }));
        }
        alert->addAction(AlertAction::make("Cancel", AlertAction::Style::cancel,
                                           [this](AlertAction&) { log.push_back("Cancel"); }));
        return alert;
    }
};

TEST_F(AlertMenuTest, ChoosingAnAlertActionClosesTheAlertThenRunsTheHandler)
{
    auto alert = contactAlert();
    home->present(alert, true);
    ASSERT_EQ(harness.presentedAlert(), alert.get());
    EXPECT_NE(harness.findViewWithText("Contact Developer"), nullptr);
    EXPECT_EQ(detail::resolvedPresentation(*alert), ResolvedPresentation::alert);

    EXPECT_TRUE(harness.chooseAlertAction("Copy Email Address"));
    // chooseAlertAction only starts the dismissal; the handler runs once the harness advances past
    // it.
    EXPECT_TRUE(log.empty());
    harness.advance(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"Copy Email Address"}));
    EXPECT_EQ(harness.presentedAlert(), nullptr);
    // No alert is up any more, so choosing an action must fail rather than run the cancel handler.
    EXPECT_FALSE(harness.chooseAlertAction("Cancel"));
}

TEST_F(AlertMenuTest, AnAlertsCancelActionComesLastAndIsTheOnlyOne)
{
    auto alert = contactAlert();
    home->present(alert, false);
    // Cancel was added last and also sits last here, below the other actions, as the test expects.
    double cancelY = harness.frameInWindow(*alert->viewForAction("Cancel")).y();
    double copyY = harness.frameInWindow(*alert->viewForAction("Copy Email Address")).y();
    EXPECT_GT(cancelY, copyY);
    // A second cancel-style action ends the process with this message, which EXPECT_DEATH matches.
    EXPECT_DEATH(alert->addAction(AlertAction::make("Close", AlertAction::Style::cancel)), "only one cancel action");
}

TEST_F(AlertMenuTest, TwoActionsShareARowWithCancelOnTheLeft)
{
    auto alert = AlertController::make("Delete?", "It cannot be undone.", AlertController::Style::alert);
    alert->addAction(AlertAction::make("Delete", AlertAction::Style::destructive));
    alert->addAction(AlertAction::make("Cancel", AlertAction::Style::cancel));
    home->present(alert, false);
    Rect cancel = harness.frameInWindow(*alert->viewForAction("Cancel"));
    Rect remove = harness.frameInWindow(*alert->viewForAction("Delete"));
    // With exactly two actions they share one row, cancel first even though it was added second.
    EXPECT_EQ(cancel.y(), remove.y());
    EXPECT_LT(cancel.x(), remove.x());
    EXPECT_NE(harness.findViewWithText("It cannot be undone."), nullptr);
}

TEST_F(AlertMenuTest, ATapOutsideAnActionSheetChoosesItsCancelAction)
{
    // An action sheet may have neither title nor message.
    auto sheet = AlertController::make(std::nullopt, std::nullopt, AlertController::Style::actionSheet);
    sheet->addAction(AlertAction::make("Cancel", AlertAction::Style::cancel, [this](AlertAction&) { log.push_back("cancelled"); }));
    sheet->addAction(AlertAction::make("Delete", AlertAction::Style::destructive));
    home->present(sheet, false);
    Rect cancel = harness.frameInWindow(*sheet->viewForAction("Cancel"));
    // The sheet's bottom rests on the phone's 844 point screen minus its 34 point bottom safe
    // inset and a further 8 point margin.
    EXPECT_NEAR(cancel.maxY(), 844 - 34 - 8, 1e-9);
    // (195, 200) lies above the sheet; a tap there runs the cancel handler once time advances.
    harness.tap(Point{195, 200});
    harness.advance(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"cancelled"}));
}

TEST_F(AlertMenuTest, AMenuButtonShowsItsMenuAndRunsTheChosenAction)
{
    auto button = std::make_shared<Button>();
    button->setFrame({300, 300, 51, 31});
    home->view()->addSubview(button);
    int tapped = 0;
    // The touch-up action still fires even though the button's primary action is to show the menu,
    // so tapped becomes 1.
    button->addAction([&](Control&) { ++tapped; }, ControlEvent::touchUpInside);
    Menu::Children children;
    for (int n = 9; n >= 3; --n) {
        auto action = MenuAction::make(std::to_string(n), {}, [this](MenuAction& a) { log.push_back(a.title); });
        // Entries run from 9 down to 3 and only 9 starts on; after 5 is chosen the
        // single-selection menu keeps 5 as its only selected entry.
        action->state = n == 9 ? MenuAction::State::on : MenuAction::State::off;
        children.push_back(action);
    }
    auto menu = Menu::make("", children, Menu::singleSelection);
    button->setMenu(menu);
    button->setShowsMenuAsPrimaryAction(true);

    harness.tap(*button);
    EXPECT_TRUE(harness.isMenuShown());
    EXPECT_EQ(tapped, 1);
    ASSERT_NE(MenuPresentation::viewForAction("9"), nullptr);
    // 331 is the button's bottom edge (300 + 31), so the list opens below the button.
    EXPECT_GT(harness.frameInWindow(*MenuPresentation::viewForAction("9")).y(), 331); // below the button
    EXPECT_TRUE(harness.chooseMenuAction("5"));
    EXPECT_EQ(log, (std::vector<std::string>{"5"}));
    EXPECT_FALSE(harness.isMenuShown());
    ASSERT_EQ(menu->selectedActions().size(), 1u);
    EXPECT_EQ(menu->selectedActions().front()->title, "5");

    harness.tap(*button);
    // A tap outside the list closes it without running any action, so log keeps its one entry.
    harness.tap(Point{20, 800}); // outside the list
    EXPECT_FALSE(harness.isMenuShown());
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(AlertMenuTest, PaletteMenusShowTheirActionsInOneRowAndSkipDisabledOnes)
{
    auto button = std::make_shared<Button>();
    button->setFrame({20, 740, 51, 31});
    home->view()->addSubview(button);
    Menu::Children children;
    for (int n = 3; n <= 9; ++n)
        children.push_back(MenuAction::make("\u2009" + std::to_string(n) + "\u2009", {}, [this](MenuAction& a) {
            log.push_back(a.title);
        }));
    auto rename = MenuAction::make("Rename", symbolImage("pencil"));
    rename->attributes = MenuAction::disabled;
    children.push_back(rename);
    auto menu = Menu::make("", children, Menu::displayAsPalette);
    button->setMenu(menu);
    button->setShowsMenuAsPrimaryAction(true);
    harness.tap(*button);
    Rect three = harness.frameInWindow(*MenuPresentation::viewForAction("\u20093\u2009"));
    Rect nine = harness.frameInWindow(*MenuPresentation::viewForAction("\u20099\u2009"));
    EXPECT_EQ(three.y(), nine.y());
    EXPECT_LT(three.x(), nine.x());
    // A button at y 740 on the 844 point phone screen leaves too little room below, so the list
    // opens above it.
    EXPECT_LT(three.maxY(), 740); // no room below the button: the list opens above it
    // The disabled entry cannot be chosen, so the call fails.
    EXPECT_FALSE(harness.chooseMenuAction("Rename"));
    EXPECT_TRUE(harness.chooseMenuAction("\u20097\u2009"));
    EXPECT_EQ(log, (std::vector<std::string>{"\u20097\u2009"}));
}

} // namespace
