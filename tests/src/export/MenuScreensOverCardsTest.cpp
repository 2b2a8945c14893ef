// The desktop's menu bar opens its screens over whatever is on top, but not over a progress card or the
// timed progress screen: those close only at their own end, which would close what was put over them.
// Their entries are greyed meanwhile, and every export is confirmed.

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
        inputs.pickedImage = testing::bluePhoto({400, 300});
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

// While it is up, each screen entry is greyed and opens nothing; once it has gone they are available again.
void expectScreenEntriesGreyedOver(kit::ViewController& progress)
{
    for (const char* entry : menuScreens) {
        auto action = kit::Application::shared().mainMenu().action(entry);
        ASSERT_TRUE(action) << entry;
        EXPECT_TRUE(action->isDisabled()) << entry;
        action->perform();
    }
    EXPECT_EQ(progress.presentedViewController(), nullptr) << "nothing came over it";
}

void expectScreenEntriesAvailable()
{
    for (const char* entry : menuScreens)
        EXPECT_FALSE(kit::Application::shared().mainMenu().action(entry)->isDisabled()) << entry;
}

TEST(MenuScreensOverCardsTest, NoMenuScreenOpensOverTheProgressCardAndTheExportIsConfirmed)
{
    for (bool photo : {true, false}) {
        SCOPED_TRACE(photo ? "photo" : "video");
        kit::Harness harness{kit::DeviceProfile::desktop()};
        auto screen = testing::showResultScreen(harness, exportInputs(photo));
        expectScreenEntriesAvailable();
        auto sheet = testing::openResolutionSheet(harness, *screen);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(testing::chooseResolution(harness, *sheet, 3));
        // Mid-way: a photo's card once its work is done and its clock not yet full.
        auto midWay = [&] {
            const auto& card = screen->loadingVC;
            return card && card->isVisible() && (!photo || card->imageWorkCompleted);
        };
        ASSERT_TRUE(testing::advanceUntil(harness, midWay));
        expectScreenEntriesGreyedOver(*screen->loadingVC);
        harness.advance(0.4);
        EXPECT_EQ(screen->loadingVC->presentedViewController(), nullptr);
        ASSERT_TRUE(testing::advanceUntil(harness, [&] { return testing::exportHasEnded(harness); }));
        EXPECT_TRUE(harness.findViewWithText(photo ? "Image saved to library" : "Video saved to library"));
        EXPECT_FALSE(screen->loadingVC->presentingViewController()) << "the card has closed";
        expectScreenEntriesAvailable();
        expectResultScreenTakesTouches(harness, *screen);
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

TEST(MenuScreensOverCardsTest, NoMenuScreenOpensOverTheTimedProgressScreen)
{
    enum class End { twoSeconds, exportDone };
    for (End end : {End::twoSeconds, End::exportDone}) {
        SCOPED_TRACE(end == End::twoSeconds ? "its two seconds" : "exportDone");
        kit::Harness harness{kit::DeviceProfile::desktop()};
        testing::LaunchedEditor app{harness};
        kit::ViewController& root = *app.window->rootViewController();
        choose("Timed Progress");
        harness.advance(0.5);
        auto loader = std::dynamic_pointer_cast<LoaderViewController>(root.presentedViewController());
        ASSERT_TRUE(loader);
        expectScreenEntriesGreyedOver(*loader);
        harness.advance(0.5);
        EXPECT_EQ(loader->presentedViewController(), nullptr);
        if (end == End::exportDone)
            kit::UserDefaults::standard().set(true, DefaultsKeys::exportDone);
        harness.advance(end == End::exportDone ? 0.6 : 2);
        EXPECT_EQ(root.presentedViewController(), nullptr) << "the loader has closed";
        expectScreenEntriesAvailable();
        kit::Rect bounds = app.window->bounds();
        kit::View* touched = app.window->hitTest({bounds.midX(), bounds.midY()}, nullptr);
        EXPECT_TRUE(touched && touched->isDescendantOf(root.view().get())) << "the editor takes touches";
    }
}

} // namespace
} // namespace tarvel
