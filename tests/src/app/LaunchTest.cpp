/*
 * Launch tests for the scorecard app. Each builds a Harness and a LaunchedEditor and checks the
 * user defaults registered at launch, the cells the editor shows, and the window, navigation and
 * scene setup. Values already stored are never overwritten, and a key that has gone missing is
 * registered again. The editor falls back to the default scores in memory when the stored value is
 * not a list, and pads a short list, without writing either change back to the store.
 */
#include "kit/foundation/PropertyListSerialization.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "src/app/SceneDelegate.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace kit;
using tarvel::testing::LaunchedEditor;

namespace {

// The ten default scores; the tenth entry is 0.
const std::vector<std::string> defaultScores{"3", "4", "4", "6", "4", "5", "4", "3", "4", "0"};

UserDefaults& store() { return UserDefaults::standard(); }

// Reads a whole file, so the test can check that the stored number survives a rewrite.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(LaunchTest, FirstLaunchRegistersAllSixDefaultsAndShowsTheDefaultCard)
{
    Harness harness;
    LaunchedEditor app(harness);
    // The stored style 2 gives a dark window override; the next test stores 1 and gets light.
    EXPECT_EQ(store().integerForKey(tarvel::DefaultsKeys::userInterfaceStyle), 2);
    EXPECT_EQ(store().object(tarvel::DefaultsKeys::videosSaved), PropertyList(0));
    EXPECT_EQ(store().object(tarvel::DefaultsKeys::timestamps), PropertyList(PropertyList::Array{}));
    EXPECT_EQ(store().stringArrayForKey(tarvel::DefaultsKeys::yardsArray),
              (std::vector<std::string>{"475", "566", "230", "331", "176", "548", "381", "215", "525", "0"}));
    EXPECT_EQ(store().stringArrayForKey(tarvel::DefaultsKeys::parArray),
              (std::vector<std::string>{"4", "4", "3", "5", "4", "4", "4", "3", "5", "0"}));
    EXPECT_EQ(store().stringArrayForKey(tarvel::DefaultsKeys::scoreArray), defaultScores);

    ASSERT_TRUE(app.editor);
    // Column 1 of each row shows the first entry of the matching list.
    EXPECT_EQ(app.cell(app.editor->yardsRow, 1).text(), "475");
    EXPECT_EQ(app.cell(app.editor->parRow, 1).text(), "4");
    EXPECT_EQ(app.cell(app.editor->scoreRow, 1).text(), "3");
    EXPECT_EQ(harness.window()->overrideUserInterfaceStyle(), InterfaceStyle::dark);
}

TEST(LaunchTest, LaterLaunchOverwritesNothingAndARemovedKeyComesBack)
{
    Harness harness;
    std::vector<std::string> edited{"2", "2", "2", "2", "2", "2", "2", "2", "2", "0"};
    store().set(edited, tarvel::DefaultsKeys::scoreArray);
    store().set(1, tarvel::DefaultsKeys::userInterfaceStyle);
    store().set(4, tarvel::DefaultsKeys::videosSaved);
    store().set(std::vector<double>{12.5}, tarvel::DefaultsKeys::timestamps);
    store().set(std::vector<std::string>{"1", "1", "1", "1", "1", "1", "1", "1", "1", "0"}, tarvel::DefaultsKeys::yardsArray);
    // "parArray" was removed since the last launch.
    LaunchedEditor app(harness);
    EXPECT_EQ(store().stringArrayForKey(tarvel::DefaultsKeys::scoreArray), edited);
    EXPECT_EQ(store().integerForKey(tarvel::DefaultsKeys::userInterfaceStyle), 1);
    EXPECT_EQ(store().integerForKey(tarvel::DefaultsKeys::videosSaved), 4);
    EXPECT_EQ(store().object(tarvel::DefaultsKeys::timestamps), PropertyList(std::vector<double>{12.5}));
    EXPECT_EQ(store().stringArrayForKey(tarvel::DefaultsKeys::yardsArray)->front(), "1");
    EXPECT_EQ(store().stringArrayForKey(tarvel::DefaultsKeys::parArray),
              (std::vector<std::string>{"4", "4", "3", "5", "4", "4", "4", "3", "5", "0"}));
    EXPECT_EQ(app.editor->scoreArray, edited);
    // Column 10 shows 18, the sum of the nine stored 2s, not the tenth stored entry 0.
    EXPECT_EQ(app.cell(app.editor->scoreRow, 10).text(), "18");
    EXPECT_EQ(harness.window()->overrideUserInterfaceStyle(), InterfaceStyle::light);
}

TEST(LaunchTest, ScoresStoredAsANumberOpenTheDefaultCardAndStayInTheFile)
{
    Harness harness;
    auto file = UserDefaults::defaultFile();
    std::filesystem::create_directories(file.parent_path());
    {
        std::ofstream out(file);
        // A property list written by hand, with scoreArray stored as the integer 7 instead of a
        // list of strings.
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\"><dict><key>scoreArray</key><integer>7</integer></dict></plist>\n";
    }
    // Discards the loaded store so that it is read again from the file just written.
    UserDefaults::resetStandard();
    LaunchedEditor app(harness);

    EXPECT_EQ(app.editor->scoreArray, defaultScores);
    // Column 4 shows defaultScores[3], which is 6, so the editor is working from the defaults.
    EXPECT_EQ(app.cell(app.editor->scoreRow, 4).text(), "6");
    EXPECT_EQ(store().object(tarvel::DefaultsKeys::scoreArray), PropertyList(7));

    // An edit of another list rewrites the file; the number is still there.
    harness.tap(app.cell(app.editor->parRow, 1));
    harness.typeText("5");
    app.editor->dismissKeyboard();
    harness.runPending();
    ASSERT_TRUE(store().flush());
    // After the flush, a fresh store is read from disk, so these checks see the file and not
    // memory.
    UserDefaults::resetStandard();
    EXPECT_EQ(store().object(tarvel::DefaultsKeys::scoreArray), PropertyList(7));
    EXPECT_EQ(store().stringArrayForKey(tarvel::DefaultsKeys::parArray)->front(), "5");
    EXPECT_NE(fileText(file).find("<integer>7</integer>"), std::string::npos);
}

TEST(LaunchTest, ShortScoreListIsShownPaddedAndLeftAsStored)
{
    Harness harness;
    store().set(std::vector<std::string>{"3", "4"}, tarvel::DefaultsKeys::scoreArray);
    LaunchedEditor app(harness);
    // The editor pads the two stored scores with "0" up to ten, while the store keeps only the
    // two.
    EXPECT_EQ(app.editor->scoreArray, (std::vector<std::string>{"3", "4", "0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(store().stringArrayForKey(tarvel::DefaultsKeys::scoreArray), (std::vector<std::string>{"3", "4"}));
}

TEST(LaunchTest, WindowHoldsANavigationStackWithTheEditorAtItsRoot)
{
    Harness harness;
    LaunchedEditor app(harness);
    ASSERT_TRUE(harness.window());
    EXPECT_TRUE(harness.window()->isKeyWindow());
    // The root view controller must be a navigation controller holding only the editor.
    auto* navigation = harness.window()->rootViewController()->asNavigationController();
    ASSERT_TRUE(navigation);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->topViewController(), app.editor.get());
    auto& scene = *Application::shared().connectedScenes().front();
    EXPECT_EQ(scene.session().configuration.name, "Default Configuration");
    EXPECT_TRUE(dynamic_cast<tarvel::SceneDelegate*>(scene.delegate().get()));
    EXPECT_EQ(navigation->navigationBar().tintColor(), Color::label());
    EXPECT_TRUE(navigation->navigationBar().prefersLargeTitles());
    EXPECT_EQ(app.editor->title(), "Edit your scorecard");
    EXPECT_EQ(app.editor->navigationItem().backButtonTitle(), "Back");
}

TEST(LaunchTest, ViewsInAlertsAreTintedSystemBlue)
{
    Harness harness;
    LaunchedEditor app(harness);
    auto alert = AlertController::make("Contact Developer", "", AlertController::Style::alert);
    alert->addAction(AlertAction::make("Cancel", AlertAction::Style::cancel));
    alert->loadViewIfNeeded();
    // An alert made after launch must still have the systemBlue tint.
    EXPECT_EQ(alert->view()->tintColor(), Color::systemBlue());
}

TEST(LaunchTest, OnTheDesktopTheWindowIsFixedAt800By1000)
{
    Harness harness(DeviceProfile::desktop());
    LaunchedEditor app(harness);
    auto* restrictions = Application::shared().connectedScenes().front()->sizeRestrictions();
    ASSERT_TRUE(restrictions);
    // The minimum and maximum are equal, so the desktop window cannot be resized away from
    // 800×1000.
    EXPECT_EQ(restrictions->minimumSize, (Size{800, 1000}));
    EXPECT_EQ(restrictions->maximumSize, (Size{800, 1000}));
    EXPECT_EQ(harness.window()->bounds().size, (Size{800, 1000}));
}

} // namespace
