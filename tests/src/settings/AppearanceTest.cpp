/*
 * Tests of the stored interface style. The editor applies the stored value to its window each time
 * it appears, and a controller outside any window changes nothing. The Appearance list shows three
 * rows and checks the stored one; tapping a row stores its index and restyles the window at once.
 * Its close button dismisses without haptic feedback. In these cases the stored values 0, 1 and 2
 * give unspecified, light and dark, an absent value gives dark, and any other number leaves the
 * window's style as it was.
 */
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Button.h"
#include "kit/ui/FeedbackGenerator.h"
#include "kit/ui/NavigationController.h"
#include "src/settings/AppearanceSettingsViewController.h"
#include "src/settings/StoredAppearance.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

TEST(StoredAppearanceTest, TheEditorGivesItsWindowTheStoredStyleEachTimeItAppears)
{
    struct Case {
        std::optional<std::int64_t> stored; // nothing: a fresh installation
        InterfaceStyle window;
    };
    // The window starts light here, so that "unchanged" shows.
    const Case cases[] = {
        {std::nullopt, InterfaceStyle::dark},
        {0, InterfaceStyle::unspecified},
        {1, InterfaceStyle::light},
        {2, InterfaceStyle::dark},
        {7, InterfaceStyle::light},
        {-1, InterfaceStyle::light},
    };
    for (const Case& c : cases) {
        // The trace shows -100 for the case that stores nothing.
        SCOPED_TRACE(c.stored ? *c.stored : -100);
        Harness harness;
        if (c.stored)
            UserDefaults::standard().set(*c.stored, tarvel::DefaultsKeys::userInterfaceStyle);
        tarvel::registerApplicationManifest();
        harness.launch([] { return std::make_shared<tarvel::AppDelegate>(); });
        Window& window = *harness.window();
        auto& navigation = *window.rootViewController()->asNavigationController();
        // A plain controller is pushed so that the editor leaves the screen; tapping back makes it
        // appear a second time.
        navigation.pushViewController(std::make_shared<ViewController>(), false);
        harness.advance(1);
        // Back to the editor, which appears again.
        window.setOverrideUserInterfaceStyle(InterfaceStyle::light);
        harness.tap(*navigation.navigationBar().backButton());
        harness.advance(1);
        // The editor must be on top again; otherwise the style check below would not test a
        // reappearance.
        ASSERT_EQ(navigation.topViewController(), tarvel::testing::editorOf(window).get());
        EXPECT_EQ(window.overrideUserInterfaceStyle(), c.window);
    }
}

TEST(StoredAppearanceTest, AScreenOutsideAWindowChangesNothing)
{
    Harness harness;
    UserDefaults::standard().set(std::int64_t{1}, tarvel::DefaultsKeys::userInterfaceStyle);
    auto window = harness.makeWindow();
    auto loose = std::make_shared<ViewController>();
    loose->loadViewIfNeeded();
    tarvel::applyStoredAppearance(*loose);
    // The stored value 1 would give light, so an unspecified style shows that the call did
    // nothing.
    EXPECT_EQ(window->overrideUserInterfaceStyle(), InterfaceStyle::unspecified);
}

class AppearanceListTest : public ::testing::Test {
protected:
    Harness harness;
    std::shared_ptr<tarvel::AppearanceSettingsViewController> list =
        std::make_shared<tarvel::AppearanceSettingsViewController>();
    std::shared_ptr<Window> window;

    // Stores the value only if one is given, then presents the list in a navigation controller of
    // its own on a fresh window. One second of harness time lets the presentation finish.
    void show(std::optional<std::int64_t> stored)
    {
        if (stored)
            UserDefaults::standard().set(*stored, tarvel::DefaultsKeys::userInterfaceStyle);
        window = harness.makeWindow();
        window->rootViewController()->present(std::make_shared<NavigationController>(list), false);
        harness.advance(1);
    }
    TableViewCell& row(int index) { return *list->tableView->cellForRowAt({0, index}); }
    // One entry for each of the three rows, true where the row shows a checkmark.
    std::vector<bool> checkmarks()
    {
        std::vector<bool> marks;
        for (int index = 0; index < 3; ++index)
            marks.push_back(row(index).accessoryType() == TableViewCell::AccessoryType::checkmark);
        return marks;
    }
};

TEST_F(AppearanceListTest, ThreeRowsUnderAnEmptyHeaderWithTheStoredOneChecked)
{
    show(2);
    EXPECT_EQ(list->navigationItem().title(), "Appearance");
    EXPECT_EQ(list->view()->backgroundColor(), Color::systemGray6());
    TableView& table = *list->tableView;
    EXPECT_EQ(table.style(), TableView::Style::insetGrouped);
    ASSERT_EQ(table.numberOfSections(), 1);
    ASSERT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_EQ(table.rectForHeaderInSection(0).height(), 32);
    EXPECT_FALSE(table.headerViewForSection(0));
    EXPECT_EQ(table.rectForFooterInSection(0).height(), 50);
    EXPECT_EQ(table.rectForRowAt({0, 1}).height(), 50);
    EXPECT_EQ(table.adjustedContentInset(), EdgeInsets{}) << "the phone's home indicator adds no inset";
    std::vector<std::string> titles;
    for (int index = 0; index < 3; ++index)
        titles.push_back(*harness.findView<Button>(&row(index))->title(ControlState::normal));
    EXPECT_EQ(titles, (std::vector<std::string>{"Automatic", "Light Mode", "Dark Mode"}));
    EXPECT_EQ(checkmarks(), (std::vector<bool>{false, false, true}));
}

TEST_F(AppearanceListTest, AStoredValueOfNoRowChecksNothing)
{
    show(7);
    // 7 matches no row index, so no row is checked.
    EXPECT_EQ(checkmarks(), (std::vector<bool>{false, false, false}));
}

TEST_F(AppearanceListTest, ChoosingARowStoresItRestylesTheWindowAtOnceAndMovesTheCheckmark)
{
    show(2);
    struct Case {
        int row;
        InterfaceStyle style;
    };
    // Starting from stored 2, the cases visit rows 1, 0 and 2, so each tap moves the checkmark
    // away from where it was.
    for (const Case& c : {Case{1, InterfaceStyle::light}, Case{0, InterfaceStyle::unspecified},
                          Case{2, InterfaceStyle::dark}}) {
        SCOPED_TRACE(c.row);
        harness.tap(row(c.row));
        // The stored style and the window change on the tap itself, before any time passes; the
        // checkmark is checked only after half a second.
        EXPECT_EQ(UserDefaults::standard().integerForKey(tarvel::DefaultsKeys::userInterfaceStyle), c.row);
        EXPECT_EQ(window->overrideUserInterfaceStyle(), c.style);
        harness.advance(0.5);
        std::vector<bool> expected(3, false);
        expected[size_t(c.row)] = true;
        EXPECT_EQ(checkmarks(), expected);
        // The tapped row does not stay selected.
        EXPECT_FALSE(list->tableView->indexPathForSelectedRow());
    }
}

TEST_F(AppearanceListTest, TheCloseButtonDismissesWithoutATap)
{
    show(2);
    auto before = harness.haptics().size();
    list->navigationItem().rightBarButtonItem()->sendAction();
    harness.advance(1);
    // Sending the action directly avoids a tap, and the haptic count staying the same shows that
    // this close gives no feedback.
    EXPECT_EQ(harness.haptics().size(), before);
    EXPECT_FALSE(window->rootViewController()->presentedViewController());
}

} // namespace
