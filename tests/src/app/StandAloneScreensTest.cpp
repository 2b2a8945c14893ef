/*
 * Tests the desktop main menu and the screens it opens on their own. The fixture launches the
 * editor on a desktop profile, and choose finds a menu action by title, performs it and lets 0.6 s
 * of virtual time pass. The tests check the menu titles and the quit handler, and that each entry
 * presents its screen on top without stacking it twice. They also check that the gear of My
 * Projects leads to Settings, and that each cancel of Timed Progress over Saved Scorecards adds
 * one "?" tile. A last test builds the interface's container classes from their names.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/Application.h"
#include "kit/ui/MainMenu.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/RuntimeClasses.h"
#include "src/app/MainInterface.h"
#include "src/app/StandAloneScreens.h"
#include "src/export/LoaderViewController.h"
#include "src/projects/SavedCoursesViewController.h"
#include "src/projects/ViewController0.h"
#include "src/settings/AppearanceSettingsViewController.h"
#include "src/settings/SettingsViewController.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kit::Application;

// Flattens the menu depth first, so entries inside a submenu are spliced in where that submenu
// stands, keeping the menu's order.
std::vector<std::string> titles(const kit::Menu& menu)
{
    std::vector<std::string> found;
    for (const auto& element : menu.children) {
        // A child that is itself a menu contributes its entries but not its own title.
        if (auto group = std::dynamic_pointer_cast<kit::Menu>(element)) {
            auto inner = titles(*group);
            found.insert(found.end(), inner.begin(), inner.end());
        } else {
            found.push_back(element->title);
        }
    }
    return found;
}

// The screen a presentation shows: a navigation controller stands for the screen at its bottom.
kit::ViewController* shownScreen(kit::ViewController* presented)
{
    // Returns null when nothing is presented or the navigation stack is empty, and the presented
    // controller itself when it is not a navigation controller.
    if (auto* navigation = presented ? presented->asNavigationController() : nullptr)
        return navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front().get();
    return presented;
}

class StandAloneScreensTest : public ::testing::Test {
protected:
    kit::Harness harness{kit::DeviceProfile::desktop()};
    // Members are built in declaration order, so the harness exists before the launched editor
    // takes it by reference.
    tarvel::testing::LaunchedEditor app{harness};

    void choose(const std::string& title)
    {
        auto action = Application::shared().mainMenu().action(title);
        // A failed ASSERT inside this helper returns only from choose; the calling test keeps
        // running.
        ASSERT_TRUE(action) << title;
        action->perform();
        // 0.6 s of virtual time lets whatever the action presents or dismisses settle before the
        // caller looks.
        harness.advance(0.6);
    }
};

TEST_F(StandAloneScreensTest, TheMenuBarLeadsToTheStandAloneScreensAndQuits)
{
    const auto& bar = Application::shared().mainMenu();
    ASSERT_TRUE(bar.menu("File"));
    ASSERT_TRUE(bar.menu("View"));
    // titles flattens submenus, so this compares the full sequence of entries under File and under
    // View.
    EXPECT_EQ(titles(*bar.menu("File")), (std::vector<std::string>{"My Projects", "Saved Scorecards", "Quit"}));
    EXPECT_EQ(titles(*bar.menu("View")), (std::vector<std::string>{"Appearance", "Timed Progress"}));

    int quits = 0;
    // The handler only counts calls, so the test can check that Quit runs it exactly once.
    Application::shared().setQuitHandler([&] { ++quits; });
    choose("Quit");
    EXPECT_EQ(quits, 1);
}

TEST_F(StandAloneScreensTest, EachMenuEntryOpensItsScreenOverTheScreenOnTop)
{
    struct Case {
        const char* entry;
        std::function<bool(kit::ViewController*)> isItsScreen;
    };
    // Each case pairs a menu entry with a type check that runs on shownScreen's result, so a
    // screen wrapped in a navigation controller is matched by its bottom screen.
    const Case cases[] = {
        {"My Projects", [](auto* screen) { return dynamic_cast<tarvel::ViewController0*>(screen) != nullptr; }},
        {"Saved Scorecards",
         [](auto* screen) { return dynamic_cast<tarvel::SavedCoursesViewController*>(screen) != nullptr; }},
        {"Appearance",
         [](auto* screen) { return dynamic_cast<tarvel::AppearanceSettingsViewController*>(screen) != nullptr; }},
        {"Timed Progress", [](auto* screen) { return dynamic_cast<tarvel::LoaderViewController*>(screen) != nullptr; }},
    };
    kit::ViewController& root = *app.window->rootViewController();
    for (const auto& c : cases) {
        choose(c.entry);
        kit::ViewController* presented = root.presentedViewController().get();
        EXPECT_TRUE(c.isItsScreen(shownScreen(presented))) << c.entry;
        // The presented controller must be the harness's top controller, which shows it opened
        // over the screen on top.
        EXPECT_EQ(harness.topViewController(), presented) << c.entry;
        choose(c.entry); // the same screen is not stacked on itself
        EXPECT_FALSE(presented->presentedViewController()) << c.entry;
        // Dismissing and waiting 0.6 s brings the next case back to the bare root.
        presented->dismiss(false);
        harness.advance(0.6);
    }
}

TEST_F(StandAloneScreensTest, TheGearOfMyProjectsSlidesToTheSettingsScreen)
{
    choose("My Projects");
    auto* projects = dynamic_cast<tarvel::ViewController0*>(shownScreen(harness.topViewController()));
    ASSERT_TRUE(projects);
    // The gear is the left bar button item; its view is found through the navigation bar so that
    // the harness can tap it.
    auto gearItem = projects->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(gearItem);
    kit::View* gear = projects->navigationController()->navigationBar().viewForItem(*gearItem);
    ASSERT_TRUE(gear);
    harness.tap(*gear);
    harness.advance(0.6);
    EXPECT_TRUE(dynamic_cast<tarvel::SettingsViewController*>(shownScreen(harness.topViewController())));
}

TEST_F(StandAloneScreensTest, CancellingTheTimedProgressOverSavedScorecardsAddsATileThroughItsUnwind)
{
    choose("Saved Scorecards");
    auto* saved = dynamic_cast<tarvel::SavedCoursesViewController*>(shownScreen(harness.topViewController()));
    ASSERT_TRUE(saved);
    // The loop variable counts the cancels done so far, so each pass expects exactly that many "?"
    // tiles.
    for (long cancel = 1; cancel <= 2; ++cancel) {
        choose("Timed Progress");
        auto button = harness.findViewWithText("Cancel", harness.topViewController()->view().get());
        ASSERT_TRUE(button);
        harness.tap(*button);
        harness.advance(0.6);
        // After the tap and 0.6 s, the top is Saved Scorecards again, so the unwind came back to
        // it.
        EXPECT_EQ(shownScreen(harness.topViewController()), saved) << "back on Saved Scorecards";
        // The stored map also holds the project every screen starts with, so it comes back among the tiles.
        EXPECT_EQ(std::count(saved->data.begin(), saved->data.end(), "?"), cancel);
        // originalData holds only the added tiles: one "?" after the first cancel and two after
        // the second.
        EXPECT_EQ(saved->originalData, std::vector<std::string>(static_cast<size_t>(cancel), "?"));
    }
}

// The interface description names the containers by class: each name makes its own class.
TEST(InterfaceClassesTest, TheContainersAreMadeByTheirNames)
{
    // The names must be registered first; RuntimeClasses::view gives an empty factory for an
    // unknown name, which ASSERT_TRUE catches.
    tarvel::registerInterfaceClasses();
    for (const std::string name : {"CustomScrollView", "CustomCollectionView", "CustomTableView", "BlurEffectView"}) {
        SCOPED_TRACE(name);
        auto make = kit::RuntimeClasses::view(name);
        ASSERT_TRUE(make);
        auto view = make();
        ASSERT_TRUE(view);
        // Each built view reports the same type name it was requested by.
        EXPECT_EQ(view->typeName(), name);
    }
}

} // namespace
