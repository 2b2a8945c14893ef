#include "kit/foundation/UserDefaults.h"
#include "kit/testing/Harness.h"
#include "kit/ui/WheelScrolling.h"
#include "src/app/StandAloneScreens.h"
#include "src/projects/ProjectModel.h"
#include "src/projects/ProjectNames.h"
#include "tests/app/ProgramSession.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using tarvel::testing::difference;
using tarvel::testing::harnessPicture;

// Where the wheel turns, in the screens' points: over the grid's second row of tiles.
constexpr kit::Point wheelPoint{400, 600};
// The farthest the test turns the wheel down, and one notch more, so that a turn taken twice shows.
constexpr int mostNotches = 4;

std::string scrolledBy(int notches) { return "SavedScorecards scrolled by " + std::to_string(notches) + " notches"; }

// The default project and one more for each picture: seven rows of tiles, far taller than the window. "Saved
// Scorecards" shows what the stored project map holds ("My Projects" puts back its one default entry
// whenever it loads).
void storeProjects()
{
    tarvel::ProjectModel model;
    for (int number = 0; number <= tarvel::lastProjectImageNumber; ++number)
        model.imageDict["Course " + std::to_string(number + 10)] = tarvel::projectImageName(number);
    model.writeSavedCourses();
    ASSERT_TRUE(kit::UserDefaults::standard().flush());
}

// The projects stored in the harness's home and in the program's, as the model writes them; and what
// "Saved Scorecards" over the editor looks like on the desktop with its grid turned by each number of
// notches, drawn by the harness.
std::map<std::string, QImage> storeProjectsAndDrawTheirGrid(const tarvel::testing::ProgramHome& home)
{
    kit::Harness harness(kit::DeviceProfile::desktop(1));
    storeProjects();
    std::filesystem::create_directories(std::filesystem::path(home.defaultsPath().toStdString()).parent_path());
    std::filesystem::copy_file(kit::UserDefaults::standard().file(), home.defaultsPath().toStdString());

    tarvel::testing::LaunchedEditor app(harness);
    std::map<std::string, QImage> pictures{{"Editor", harnessPicture(harness)}};
    tarvel::openStandAloneScreen("SavedScorecards");
    harness.advance(1); // past the presentation
    for (int notches = 0; notches <= mostNotches; ++notches) {
        if (notches > 0)
            harness.scroll(wheelPoint, {0, kit::pointsPerWheelNotch});
        pictures[scrolledBy(notches)] = harnessPicture(harness);
    }
    return pictures;
}

class TarvelWheelWindowTest : public tarvel::testing::ProgramWindowTest {
protected:
    // Turns the mouse wheel over the grid: down (button 5) for a positive count of notches, up (button 4)
    // for a negative one.
    void turnWheel(int notches)
    {
        display.xdotool({"mousemove", "--window", window, QString::number(wheelPoint.x),
                         QString::number(wheelPoint.y + menuBarHeight_), "click", "--repeat",
                         QString::number(std::abs(notches)), notches > 0 ? "5" : "4"});
    }

    int menuBarHeight_ = 0;
};

TEST_F(TarvelWheelWindowTest, TheWheelScrollsTheProjectGridByItsNotchesEachWay)
{
    std::map<std::string, QImage> expected = storeProjectsAndDrawTheirGrid(home);
    ASSERT_NE(difference(expected[scrolledBy(0)], expected[scrolledBy(1)]), 0) << "the harness's grid did not scroll";
    ASSERT_NO_FATAL_FAILURE(startTarvel());
    ASSERT_TRUE(comesToShow("Editor", expected));
    menuBarHeight_ = menuBarHeight();
    ASSERT_GE(menuBarHeight_, 0) << "no picture of the window";

    ASSERT_NO_FATAL_FAILURE(choose(0, {"Down", "Down", "Return"})); // "Saved Scorecards"
    ASSERT_TRUE(comesToShow(scrolledBy(0), expected));

    turnWheel(3);
    EXPECT_TRUE(comesToShow(scrolledBy(3), expected));
    turnWheel(-1);
    EXPECT_TRUE(comesToShow(scrolledBy(2), expected));
    EXPECT_EQ(tarvel.state(), QProcess::Running);
}

} // namespace
