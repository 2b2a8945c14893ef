/*
 * Walks the four screens of the road, editor, media, hole marking and result, pushing each over
 * the last and then going back with Back. On each screen it checks that the stored appearance is
 * applied to the window as the screen comes on, and that the gear opens the Settings sheet. A
 * second test takes screenshots in the light look and checks that the gear, Back and the media
 * sources draw dark pixels. pushRoadScreen builds each screen with three holes, and the screens
 * must be pushed in order 0 to 3 because each goes on top of the one before.
 */
#include "kit/foundation/UserDefaults.h"
#include "kit/graphics/AssetCatalog.h"
#include "kit/services/Pasteboard.h"
#include "kit/testing/media/MediaFixtures.h"
#include "kit/ui/NavigationController.h"
#include "src/export/FinalVideoViewController.h"
#include "src/media/AddVideoViewController.h"
#include "src/settings/SettingsViewController.h"
#include "src/timing/AddTimestampsViewController.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/src/export/ResultScreenTestSupport.h"
#include "tests/src/scorecard/EditorTestSupport.h"
#include "tests/src/settings/SettingsTestSupport.h"
#include "tests/src/timing/TimingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace kit;
using kit::testing::Fixture;
using kit::testing::MediaFixtures;

namespace {

// Each screen of the road, pushed over the one before as the road brings it in.
std::shared_ptr<ViewController> pushRoadScreen(Harness& harness, int position)
{
    // Position 0 is whatever the launched editor left on top, so a LaunchedEditor must exist
    // before this is called.
    auto& navigation = *harness.window()->rootViewController()->asNavigationController();
    // One hole count for every screen, so the media, marking and result screens agree.
    const int holes = 3;
    switch (position) {
    case 0:
        return navigation.topViewController()->sharedController();
    case 1: {
        auto media = std::make_shared<tarvel::AddVideoViewController>();
        media->selectedHoles = holes;
        navigation.pushViewController(media, true);
        // The second lets the push animation finish before the caller checks the top controller.
        harness.advance(1);
        return media;
    }
    case 2: {
        tarvel::testing::MarkingScreen marking(
            harness, tarvel::testing::pushMarkingScreen(harness, MediaFixtures::path(Fixture::landscape), holes));
        // Settling first lets the marking screen finish coming on before its guide card is closed.
        marking.settle();
        marking.closeCardByHand(); // the guide card greets the golfer first
        return marking.screen;
    }
    // Any position past 2 builds the result screen; the tests pass only 3.
    default:
        tarvel::testing::ResultScreenInputs inputs;
        inputs.videoPath = MediaFixtures::path(Fixture::landscape);
        inputs.selectedHoles = holes;
        return tarvel::testing::pushResultScreen(harness, inputs);
    }
}

// Indexed by the same positions as pushRoadScreen, for the trace messages.
const char* const roadScreenNames[] = {"editor", "media", "hole marking", "result"};

// Light is stored and the window made dark, so that only a screen's appearing can make it light.
void storeLightOnADarkWindow(Window& window)
{
    UserDefaults::standard().set(std::int64_t{1}, tarvel::DefaultsKeys::userInterfaceStyle);
    window.setOverrideUserInterfaceStyle(InterfaceStyle::dark);
}

void expectGearOpensTheSettingsList(Harness& harness, ViewController& screen)
{
    // tapGear returns the presented sheet or null; a null sheet ends this helper through the
    // ASSERT.
    auto* sheet = tarvel::testing::tapGear(harness, screen);
    ASSERT_NE(sheet, nullptr);
    // The sheet is presented by the screen's navigation controller, not by the screen itself.
    EXPECT_EQ(sheet->presentingViewController(), screen.navigationController());
    auto* settings = tarvel::testing::settingsIn(sheet);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->navigationItem().title(), "Settings");
    // Dismissed without animation and given a second, so the next push does not meet a sheet still
    // on screen.
    settings->navigationController()->dismiss(false);
    harness.advance(1);
}

// The screens come and go as the golfer moves along the road: pushed forwards, then back with "Back".
TEST(RoadScreensSettingsTest, EachScreenTakesTheStoredAppearanceAsItComesOnOrBackAndItsGearOpensTheSettingsList)
{
    Harness harness;
    tarvel::testing::LaunchedEditor app(harness);
    Window& window = *harness.window();
    auto& navigation = *window.rootViewController()->asNavigationController();
    // road keeps every pushed screen so the way back can check that Back returns to the very same
    // controller.
    std::vector<std::shared_ptr<ViewController>> road{pushRoadScreen(harness, 0)};
    expectGearOpensTheSettingsList(harness, *road.front());
    // Positions 1 to 3 are pushed in turn, each checked for the light override and its gear before
    // the next goes on top.
    for (int position = 1; position < 4; ++position) {
        SCOPED_TRACE(roadScreenNames[position]);
        storeLightOnADarkWindow(window);
        auto screen = pushRoadScreen(harness, position);
        ASSERT_EQ(navigation.topViewController(), screen.get());
        EXPECT_EQ(window.overrideUserInterfaceStyle(), InterfaceStyle::light);
        expectGearOpensTheSettingsList(harness, *screen);
        road.push_back(screen);
    }
    // Back runs from the result screen to position 2, then 1, then 0, with the window darkened
    // again before each tap.
    for (int position = 2; position >= 0; --position) {
        SCOPED_TRACE(std::string("back to ") + roadScreenNames[position]);
        storeLightOnADarkWindow(window);
        ASSERT_TRUE(navigation.navigationBar().backButton());
        harness.tap(*navigation.navigationBar().backButton());
        harness.advance(1);
        ASSERT_EQ(navigation.topViewController(), road[static_cast<size_t>(position)].get());
        EXPECT_EQ(window.overrideUserInterfaceStyle(), InterfaceStyle::light);
    }
}

// Whether some pixels of the window's picture inside `frame` (in points) are dark: what shows on the light
// look's pale screens.
bool showsDarkInk(const Image& picture, Rect frame, double scale)
{
    // Points become pixels by scale, cut to whole pixels; a frame from x 10 to 20.5 at scale 3
    // covers pixels 30 to 60, since 61.5 becomes 61 and the loop stops before it.
    int fromX = static_cast<int>(frame.minX() * scale), toX = static_cast<int>(frame.maxX() * scale);
    int fromY = static_cast<int>(frame.minY() * scale), toY = static_cast<int>(frame.maxY() * scale);
    // Both ranges are clipped to the picture, so a frame partly off screen reads only existing
    // pixels; one pixel with luma below 0.4 is enough.
    for (int y = std::max(fromY, 0); y < std::min(toY, picture.pixelHeight()); ++y)
        for (int x = std::max(fromX, 0); x < std::min(toX, picture.pixelWidth()); ++x)
            if (picture.pixel(x, y).luma() < 0.4)
                return true;
    return false;
}

TEST(RoadScreensSettingsTest, InTheLightLookTheGearBackAndTheMediaSourcesAreDarkOnThePaleScreen)
{
    Harness harness;
    UserDefaults::standard().set(std::int64_t{1}, tarvel::DefaultsKeys::userInterfaceStyle);
    harness.pasteboard().setImage(AssetCatalog::image("golfCourse3")); // so that the clipboard's box shows
    tarvel::testing::LaunchedEditor app(harness);
    double scale = harness.profile().scale;
    for (int position = 0; position < 4; ++position) {
        SCOPED_TRACE(roadScreenNames[position]);
        auto screen = pushRoadScreen(harness, position);
        ASSERT_EQ(harness.window()->overrideUserInterfaceStyle(), InterfaceStyle::light);
        auto& bar = screen->navigationController()->navigationBar();
        // The gear is the view of the right bar button item; the editor at position 0 has no Back,
        // and only the media screen has the three sources.
        std::vector<std::pair<std::string, View*>> shown{{"gear", bar.viewForItem(*screen->navigationItem().rightBarButtonItem())}};
        if (position > 0)
            shown.emplace_back("Back", bar.backButton());
        if (position == 1)
            for (const char* source : {"From photos", "From files", "From clipboard"})
                shown.emplace_back(source, harness.findViewWithText(source).get());
        // One screenshot per screen, taken after the push, serves every view checked on it.
        Image picture = harness.screenshotImage();
        for (const auto& [name, view] : shown) {
            ASSERT_NE(view, nullptr) << name;
            // frameInWindow gives points, which showsDarkInk turns into pixels with the profile's
            // scale.
            EXPECT_TRUE(showsDarkInk(picture, harness.frameInWindow(*view), scale)) << name;
        }
    }
}

} // namespace
