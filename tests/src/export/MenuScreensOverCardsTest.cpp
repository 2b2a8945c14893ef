// The desktop's menu bar opens its screens over whatever is on top, a progress card or the timed progress
// screen too. Those close only at their own end; when it comes they close, and what was put over them
// goes with them.

#include "kit/foundation/UserDefaults.h"
#include "kit/testing/media/FixtureMovieWriter.h"
#include "kit/testing/media/MediaFixtures.h"
#include "kit/ui/Application.h"
#include "kit/ui/MainMenu.h"
#include "src/export/LoaderViewController.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/src/export/ResultScreenTestSupport.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarvel {
namespace {

const char* const menuScreens[] = {"My Projects", "Saved Scorecards", "Appearance", "Timed Progress"};

void choose(const std::string& entry)
{
    auto action = kit::Application::shared().mainMenu().action(entry);
    ASSERT_TRUE(action) << entry;
    action->perform();
}

// A portrait movie of five seconds, long enough for the card to be up a while.
std::string fiveSecondMovie()
{
    std::string path = kit::testing::MediaFixtures::directory() + "/menu-over-card.mov";
    if (!std::filesystem::exists(path)) {
        EXPECT_TRUE(kit::testing::writeFixtureMovie(path, {.frameRateNumerator = 10, .frameCount = 50, .rotation = 90}));
    }
    return path;
}

testing::ResultScreenInputs exportInputs(bool photo)
{
    testing::ResultScreenInputs inputs;
    inputs.selectedHoles = 3;
    if (photo) {
        kit::GraphicsContext context({400, 300}, 1, kit::ContextOpacity::opaque);
        context.fillRect({0, 0, 400, 300}, kit::Color::rgba(0, 0, 1));
        inputs.pickedImage = context.image();
    } else {
        inputs.videoPath = fiveSecondMovie();
    }
    return inputs;
}

// The result screen takes touches again: its export button opens the resolution sheet.
void expectResultScreenTakesTouches(kit::Harness& harness, FinalVideoViewController& screen)
{
    harness.advance(1);
    EXPECT_EQ(testing::presentedOver(screen), nullptr) << "nothing is left over the result screen";
    EXPECT_TRUE(testing::openResolutionSheet(harness, screen)) << "the export button answers";
}

TEST(MenuScreensOverCardsTest, EachMenuScreenOpenedOverTheProgressCardClosesWithIt)
{
    for (bool photo : {true, false}) {
        for (const char* entry : menuScreens) {
            SCOPED_TRACE(std::string(photo ? "photo, " : "video, ") + entry);
            kit::Harness harness{kit::DeviceProfile::desktop()};
            auto screen = testing::showResultScreen(harness, exportInputs(photo));
            auto sheet = testing::openResolutionSheet(harness, *screen);
            ASSERT_TRUE(sheet);
            ASSERT_TRUE(testing::chooseResolution(harness, *sheet, 3));
            // Mid-way: a photo's card once its work is done and its clock not yet full.
            auto midWay = [&] {
                const auto& card = screen->loadingVC;
                return card && card->isVisible() && (!photo || card->imageWorkCompleted);
            };
            bool opened = false;
            ASSERT_TRUE(testing::advanceUntil(harness, [&] {
                if (!opened && midWay()) {
                    choose(entry);
                    opened = true;
                }
                return opened;
            }));
            harness.advance(0.4);
            EXPECT_TRUE(screen->loadingVC->presentedViewController()) << "the menu's screen came over the card";
            ASSERT_TRUE(testing::advanceUntil(harness, [&] { return testing::exportHasEnded(harness); }));
            EXPECT_TRUE(harness.findViewWithText(photo ? "Image saved to library" : "Video saved to library"));
            EXPECT_FALSE(screen->loadingVC->presentingViewController()) << "the card has closed";
            expectResultScreenTakesTouches(harness, *screen);
        }
    }
}

// A menu screen opened before the card comes holds the card back; the photo's work may be done by the
// time the card comes in, and the card still closes.
TEST(MenuScreensOverCardsTest, APhotoCardHeldBackByAMenuScreenStillClosesWhenItComes)
{
    kit::Harness harness{kit::DeviceProfile::desktop()};
    auto screen = testing::showResultScreen(harness, exportInputs(true));
    auto sheet = testing::openResolutionSheet(harness, *screen);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(testing::chooseResolution(harness, *sheet, 3));
    // The card comes 0.5 s after the start, once the sheet has gone.
    ASSERT_TRUE(testing::advanceUntil(harness, [&] { return !testing::presentedOver(*screen); }, 5));
    ASSERT_FALSE(screen->loadingVC->presentingViewController());
    choose("Appearance");
    ASSERT_TRUE(testing::advanceUntil(harness, [&] { return screen->loadingVC && screen->loadingVC->imageWorkCompleted; }));
    EXPECT_FALSE(screen->loadingVC->isVisible());
    auto appearance = testing::presentedOver(*screen);
    ASSERT_TRUE(appearance && appearance != screen->loadingVC);
    appearance->dismiss(true);
    ASSERT_TRUE(testing::advanceUntil(harness, [&] { return testing::exportHasEnded(harness); }, 60));
    EXPECT_TRUE(harness.findViewWithText("Image saved to library"));
    expectResultScreenTakesTouches(harness, *screen);
}

TEST(MenuScreensOverCardsTest, TheTimedProgressScreenClosesAtItsEndWithTheMenuScreenOverIt)
{
    enum class End { twoSeconds, exportDone };
    for (End end : {End::twoSeconds, End::exportDone}) {
        for (const char* entry : {"My Projects", "Saved Scorecards", "Appearance"}) {
            SCOPED_TRACE(std::string(end == End::twoSeconds ? "its two seconds, " : "exportDone, ") + entry);
            kit::Harness harness{kit::DeviceProfile::desktop()};
            testing::LaunchedEditor app{harness};
            kit::ViewController& root = *app.window->rootViewController();
            choose("Timed Progress");
            harness.advance(0.5);
            auto loader = std::dynamic_pointer_cast<LoaderViewController>(root.presentedViewController());
            ASSERT_TRUE(loader);
            choose(entry);
            harness.advance(0.5);
            ASSERT_TRUE(loader->presentedViewController()) << "the menu's screen came over the loader";
            if (end == End::exportDone)
                kit::UserDefaults::standard().set(true, DefaultsKeys::exportDone);
            harness.advance(end == End::exportDone ? 0.6 : 2);
            EXPECT_EQ(root.presentedViewController(), nullptr) << "the loader has closed and taken the screen over it";
            EXPECT_FALSE(loader->presentingViewController());
            kit::Rect bounds = app.window->bounds();
            kit::View* touched = app.window->hitTest({bounds.midX(), bounds.midY()}, nullptr);
            EXPECT_TRUE(touched && touched->isDescendantOf(root.view().get())) << "the editor takes touches";
        }
    }
}

} // namespace
} // namespace tarvel
