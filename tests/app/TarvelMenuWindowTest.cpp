#include "kit/testing/Harness.h"
#include "src/app/StandAloneScreens.h"
#include "tests/app/ProgramSession.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using tarvel::testing::harnessPicture;
using tarvel::testing::waitFor;

// The entries in the order the test opens them: each screen is shown over the one before, as in the
// program, so that the harness's pictures show what the window should.
struct MenuEntry {
    const char* scene;
    int menuIndex; // the menu's place in the bar: "File", then "View"
    QStringList keys;
};
const std::vector<MenuEntry> entries{
    {"MyProjects", 0, {"Down", "Return"}},
    {"SavedScorecards", 0, {"Down", "Down", "Return"}},
    {"Appearance", 1, {"Down", "Return"}},
};

// What each screen looks like on the desktop, drawn by the harness: the editor first, then each entry's
// screen over the ones before it.
std::map<std::string, QImage> expectedPictures()
{
    kit::Harness harness(kit::DeviceProfile::desktop(1));
    tarvel::testing::LaunchedEditor app(harness);
    std::map<std::string, QImage> pictures{{"Editor", harnessPicture(harness)}};
    for (const MenuEntry& entry : entries) {
        tarvel::openStandAloneScreen(entry.scene);
        harness.advance(1); // past the presentation
        pictures[entry.scene] = harnessPicture(harness);
    }
    // The timed progress screen half way: the window must be seen to leave it, not only to look more like
    // "Appearance" than like the other screens.
    tarvel::openStandAloneScreen("Loader");
    harness.advance(1);
    pictures["Loader"] = harnessPicture(harness);
    return pictures;
}

class TarvelMenuWindowTest : public tarvel::testing::ProgramWindowTest {};

TEST_F(TarvelMenuWindowTest, EachEntryOpensItsScreenAndQuitEndsTheProgramCleanly)
{
    std::map<std::string, QImage> expected = expectedPictures();
    ASSERT_NO_FATAL_FAILURE(startTarvel());
    comesToShow("Editor", expected);
    EXPECT_EQ(storedDefaults().find("exportCancelled"), std::string::npos);

    for (const MenuEntry& entry : entries) {
        ASSERT_NO_FATAL_FAILURE(choose(entry.menuIndex, entry.keys));
        comesToShow(entry.scene, expected);
    }
    // The timed progress screen closes by itself once its bar is full, 2 s after it opens: sooner than a
    // loaded machine may take a picture of it. The flags it clears as it loads show that it opened.
    ASSERT_NO_FATAL_FAILURE(choose(1, {"Down", "Down", "Return"}));
    EXPECT_TRUE(waitFor([&] { return storedDefaults().find("exportCancelled") != std::string::npos; }, 20000));
    comesToShow("Appearance", expected);

    ASSERT_NO_FATAL_FAILURE(quitThroughTheMenu());
    EXPECT_EQ(tarvel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tarvel.exitCode(), 0);
    EXPECT_EQ(errorsSaid(), "");
}

} // namespace
