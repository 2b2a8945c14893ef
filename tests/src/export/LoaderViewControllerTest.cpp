#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/Harness.h"
#include "kit/ui/Application.h"
#include "kit/ui/LayoutItem.h"
#include "kit/ui/View.h"
#include "src/app/StandAloneScreens.h"
#include "src/export/LoaderViewController.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace {

using tarvel::LoaderViewController;

constexpr double trackWidth = 240;

class LoaderTest : public ::testing::Test {
protected:
    kit::Harness harness{kit::DeviceProfile::phone()};
    tarvel::testing::LaunchedEditor app{harness};
    kit::UserDefaults& defaults = kit::UserDefaults::standard();

    kit::ViewController& root() { return *app.window->rootViewController(); }

    std::shared_ptr<LoaderViewController> open()
    {
        tarvel::openStandAloneScreen("Loader");
        auto loader = std::dynamic_pointer_cast<LoaderViewController>(root().presentedViewController());
        EXPECT_TRUE(loader);
        return loader;
    }
    bool isShown(const LoaderViewController& loader) { return root().presentedViewController().get() == &loader; }
    double barWidth(LoaderViewController& loader)
    {
        return loader.progressLoaderWidth->firstItem()->asView()->frame().width();
    }
    // One tick of the bar timer, `seconds` after the previous one, as a busy main thread delivers it.
    void tickAfter(double seconds)
    {
        harness.clock().advanceBy(seconds);
        harness.runPending();
    }
};

TEST_F(LoaderTest, OpeningClearsTheFlagsLeftFromBeforeAndTheScreenCannotBeSwipedAway)
{
    defaults.set(true, tarvel::DefaultsKeys::exportDone);
    defaults.set(true, tarvel::DefaultsKeys::exportCancelled);
    auto loader = open();
    EXPECT_FALSE(defaults.boolForKey(tarvel::DefaultsKeys::exportDone));
    EXPECT_FALSE(defaults.boolForKey(tarvel::DefaultsKeys::exportCancelled));
    EXPECT_TRUE(loader->isModalInPresentation);
    EXPECT_EQ(loader->maximumProgressBarWidth, trackWidth);
    EXPECT_EQ(loader->progressLoaderWidth->constant(), 0);
    harness.advance(0.5);
    EXPECT_EQ(harness.frameInWindow(*loader->progressLoaderContainer).width(), trackWidth);
    EXPECT_TRUE(isShown(*loader)); // closed early neither by the old "exportDone" nor by anything else
}

TEST_F(LoaderTest, TheBarIsFullTwoSecondsAfterLoadAlsoWhenTicksArriveLateThenTheScreenCloses)
{
    struct Case {
        double tickSpacing;
        int ticksToFull; // the first tick at or past 2 s of accumulated time
    };
    // 0.3 s apart, the last tick lands at 2.1 s: the bar still stops at exactly its full width.
    const Case cases[] = {{0.25, 8}, {0.3, 7}, {0.5, 4}, {0.8, 3}};
    for (const auto& c : cases) {
        auto loader = open();
        for (int tick = 1; tick < c.ticksToFull; ++tick) {
            tickAfter(c.tickSpacing);
            EXPECT_NEAR(loader->progressLoaderWidth->constant(), tick * c.tickSpacing / 2 * trackWidth, 1e-3)
                << c.tickSpacing << " s apart, tick " << tick;
        }
        EXPECT_TRUE(loader->animationTimer);
        tickAfter(c.tickSpacing);
        EXPECT_EQ(loader->progressLoaderWidth->constant(), trackWidth) << c.tickSpacing;
        EXPECT_FALSE(loader->animationTimer) << "the bar timer stops when the bar is full";

        // The last step is animated over the time since the previous tick; the screen goes when it ends.
        harness.advance(c.tickSpacing * 0.9);
        EXPECT_TRUE(isShown(*loader)) << c.tickSpacing;
        harness.advance(c.tickSpacing * 0.1 + 0.5);
        EXPECT_FALSE(isShown(*loader)) << c.tickSpacing;
        EXPECT_EQ(barWidth(*loader), trackWidth);
    }
}

TEST_F(LoaderTest, TicksOnTimeFillTheBarWithinOneTickOfTwoSeconds)
{
    auto loader = open();
    harness.advance(1.0);
    EXPECT_NEAR(barWidth(*loader), trackWidth / 2, trackWidth * 0.1 / 2); // within a tick
    harness.advance(1.1);
    EXPECT_EQ(loader->progressLoaderWidth->constant(), trackWidth);
    harness.advance(0.6);
    EXPECT_FALSE(isShown(*loader));
}

TEST_F(LoaderTest, ExportDoneClosesTheScreenWithinATickAndIsClearedAgain)
{
    auto loader = open();
    harness.advance(0.75);
    defaults.set(true, tarvel::DefaultsKeys::exportDone);
    harness.advance(0.1);
    EXPECT_FALSE(defaults.boolForKey(tarvel::DefaultsKeys::exportDone));
    EXPECT_LT(loader->progressLoaderWidth->constant(), trackWidth);
    harness.advance(0.5);
    EXPECT_FALSE(isShown(*loader));
}

TEST_F(LoaderTest, PollingStopsWithTheScreen)
{
    std::weak_ptr<LoaderViewController> weak = open();
    harness.advance(3);
    EXPECT_TRUE(weak.expired());
    defaults.set(true, tarvel::DefaultsKeys::exportDone); // a later export's flag is left for whoever reads it
    harness.advance(1);
    EXPECT_TRUE(defaults.boolForKey(tarvel::DefaultsKeys::exportDone));
}

TEST_F(LoaderTest, AProgramEndingWhileTheFullBarStillAnimatesFreesTheScreen)
{
    std::weak_ptr<LoaderViewController> weak;
    {
        auto loader = open();
        weak = loader;
        for (int tick = 0; tick < 4; ++tick)
            tickAfter(0.5); // full: the last step animates for 0.5 s, and the screen closes after it
        ASSERT_TRUE(isShown(*loader));
    }
    // What the desktop shell does as the program ends: the scene and its windows go, pending work is dropped.
    kit::Application::shared().reset();
    kit::RunLoop::main().reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(LoaderTest, CancelRecordsExportCancelledAndUnwindsToTheScreenBeneath)
{
    auto loader = open();
    harness.advance(0.5);
    auto cancel = harness.findViewWithText("Cancel");
    ASSERT_TRUE(cancel);
    harness.tap(*cancel);
    EXPECT_TRUE(defaults.boolForKey(tarvel::DefaultsKeys::exportCancelled));
    harness.advance(0.5);
    EXPECT_FALSE(root().presentedViewController());
    EXPECT_EQ(harness.topViewController(), &root());
}

} // namespace
