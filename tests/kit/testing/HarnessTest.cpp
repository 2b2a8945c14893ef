/*
 * Checks the test harness that the other tests build on. While a Harness lives it puts in place a
 * temporary home folder and matching environment variables, a device profile, a virtual clock
 * moved only by advance, a captured console and empty user defaults. When it is destroyed it
 * restores all of these and drops timed work still pending. The other tests cover bounded waiting
 * with runUntil, looking up views in the window, and launching an application delegate with a
 * chosen gap before its scene becomes active.
 */
#include "kit/testing/Harness.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/Scene.h"
#include "kit/ui/StackView.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace kit;

namespace {

// Gives an empty string for an unset variable, so a missing HOME compares like any other value
// instead of crashing the string constructor on null.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

TEST(HarnessTest, GivesAFreshHomeAndVirtualClockAndPutsEverythingBack)
{
    std::string homeBefore = environment("HOME");
    double realBefore = Clock::current().mediaTime();
    std::string home;
    {
        Harness harness(DeviceProfile::pad());
        home = harness.home();
        EXPECT_TRUE(std::filesystem::is_directory(home));
        EXPECT_EQ(environment("HOME"), home);
        EXPECT_EQ(environment("XDG_CONFIG_HOME"), home + "/.config");
        EXPECT_EQ(environment("XDG_CACHE_HOME"), home + "/.cache");
        EXPECT_EQ(environment("XDG_PICTURES_DIR"), home + "/Pictures");
        EXPECT_EQ(DeviceProfile::current().name, "pad");

        // The clock is virtual here: it reads the same until advance moves it, so the block is due
        // exactly 0.5 seconds after start.
        double start = Clock::current().mediaTime();
        int fired = 0;
        MainQueue::asyncAfter(0.5, [&] { ++fired; });
        // 0.4 is short of the 0.5 deadline and must not fire it; the next 0.1 reaches the deadline
        // exactly, so the block runs once and the clock reads start + 0.5.
        harness.advance(0.4);
        EXPECT_EQ(fired, 0);
        harness.advance(0.1);
        EXPECT_EQ(fired, 1);
        EXPECT_DOUBLE_EQ(Clock::current().mediaTime(), start + 0.5);

        // Starts empty because the defaults file lives in the fresh home; the value set below must
        // not reach the next Harness.
        EXPECT_FALSE(UserDefaults::standard().object("videosSaved").has_value());
        UserDefaults::standard().set(3, "videosSaved");
        EXPECT_TRUE(UserDefaults::standard().file().string().starts_with(home));

        console::print("hello from the test");
        EXPECT_TRUE(harness.consoleContains("hello from"));
        // The block captures the local fired by reference, so it must never run once this scope
        // ends; the advance(20) at the bottom of the test would run it if tear-down kept it.
        MainQueue::asyncAfter(10, [&] { ++fired; }); // dropped at tear-down
    }
    EXPECT_EQ(environment("HOME"), homeBefore);
    EXPECT_FALSE(std::filesystem::exists(home));
    EXPECT_NE(DeviceProfile::current().name, "pad");
    // After tear-down the clock is real again, so it reads no earlier than the real time taken
    // before the harness.
    EXPECT_GE(Clock::current().mediaTime(), realBefore);
    // A second Harness must start with an empty console and without the defaults value set above,
    // which shows both were reset rather than carried over.
    Harness next;
    EXPECT_TRUE(next.consoleLines().empty());
    EXPECT_FALSE(UserDefaults::standard().object("videosSaved").has_value());
    next.advance(20);
}

TEST(HarnessTest, RunUntilIsBoundedAndSeesWorkFromOtherThreads)
{
    Harness harness;
    // With a predicate that never holds, runUntil must give up after the 0.05 second limit and
    // report false.
    EXPECT_FALSE(harness.runUntil([] { return false; }, 0.05));
    std::atomic<bool> posted = false;
    bool ran = false;
    // The block is posted to the main queue from another thread; runUntil has to keep draining
    // that queue to see ran become true before its 5 second limit.
    std::thread worker([&] {
        MainQueue::async([&] { ran = true; });
        posted = true;
    });
    EXPECT_TRUE(harness.runUntil([&] { return ran; }, 5));
    worker.join();
}

TEST(HarnessTest, FindsViewsByTypeTextAndTagWithFramesInWindowCoordinates)
{
    Harness harness(DeviceProfile::phone());
    auto window = harness.makeWindow();
    auto& root = *window->rootViewController()->view();
    auto stack = std::make_shared<StackView>();
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    stack->setAxis(LayoutAxis::vertical);
    auto title = std::make_shared<Label>("Hole 1");
    auto hidden = std::make_shared<Label>("Hole 2");
    hidden->setHidden(true);
    auto tagged = std::make_shared<View>();
    tagged->setTag(42);
    tagged->heightAnchor().constraintEqualToConstant(20)->setActive(true);
    for (const auto& view : std::vector<std::shared_ptr<View>>{title, hidden, tagged})
        stack->addArrangedSubview(view);
    root.addSubview(stack);
    LayoutConstraint::activate({stack->topAnchor().constraintEqualTo(root.safeAreaLayoutGuide().topAnchor(), 10),
                                stack->leadingAnchor().constraintEqualTo(root.leadingAnchor(), 16),
                                stack->trailingAnchor().constraintEqualTo(root.trailingAnchor(), -16)});

    // Only the hidden label is left out of text lookups: findViews still counts both labels, but
    // findViewWithText skips the hidden one.
    EXPECT_EQ(harness.findView<StackView>(), stack);
    EXPECT_EQ(harness.findViews<Label>().size(), 2u);
    EXPECT_EQ(harness.findViewWithText("Hole 1"), title);
    EXPECT_EQ(harness.findViewWithText("Hole 2"), nullptr); // hidden
    EXPECT_EQ(harness.findViewWithTag(42), tagged);
    Rect frame = harness.frameInWindow(*tagged);
    // The stack is pinned 16 points in from each side of the 390 point phone screen, so 390 - 16 -
    // 16 gives the 358 width.
    EXPECT_EQ(frame.x(), 16);
    EXPECT_EQ(frame.width(), 358);
    // 57 is the phone's 47 point top safe inset plus the constraint's 10; the tagged view sits
    // below the title label and the hidden label takes no space.
    EXPECT_NEAR(frame.y(), 57 + title->intrinsicContentSize().height, 1e-9);

    // The added reader lets findViewWithText match views that have no text of their own, here by
    // tag.
    Harness::addTextReader([](const View& view) -> std::optional<std::string> {
        if (view.tag() == 42)
            return std::string("forty-two");
        return std::nullopt;
    });
    EXPECT_EQ(harness.findViewWithText("forty-two"), tagged);
}

class TinyDelegate : public ApplicationDelegate {
public:
    bool launched = false;
    bool didFinishLaunching(Application&, const LaunchOptions&) override
    {
        launched = true;
        return true;
    }
};

TEST(HarnessTest, LaunchesAnApplicationDelegateAndForgetsItAfterwards)
{
    std::weak_ptr<ApplicationDelegate> weak;
    {
        Harness harness(DeviceProfile::desktop());
        harness.launch([&] {
            auto delegate = std::make_shared<TinyDelegate>();
            weak = delegate;
            return delegate;
        });
        // The harness keeps the delegate only through the application, so a raw pointer is enough
        // while the harness lives.
        auto* delegate = static_cast<TinyDelegate*>(Application::shared().delegate().get());
        ASSERT_NE(delegate, nullptr);
        EXPECT_TRUE(delegate->launched);
        EXPECT_EQ(Application::shared().connectedScenes().size(), 1u);
    }
    // Once the harness is gone nothing may still hold the delegate or its scene.
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(Application::shared().connectedScenes().empty());
}

// Notes the virtual time of the scene's connection and of its activation.
class TimedSceneDelegate : public SceneDelegate {
public:
    void willConnect(Scene&, SceneSession&, const ConnectionOptions&) override
    {
        connected = Clock::current().mediaTime();
    }
    void sceneDidBecomeActive(Scene&) override { active = Clock::current().mediaTime(); }
    // Static because the scene delegate is built by the configuration's factory and the test has
    // no handle on that instance.
    static inline double connected = 0, active = 0;
};

class TimedDelegate : public ApplicationDelegate {
public:
    SceneConfiguration configurationForConnecting(Application&, SceneSession&, const ConnectionOptions&) override
    {
        return {"Timed", SceneSessionRole::windowApplication, [] { return std::make_shared<TimedSceneDelegate>(); }};
    }
};

TEST(HarnessTest, TheSceneBecomesActiveTheGivenGapAfterItConnected)
{
    for (double gap : {0.0, 0.25}) {
        Harness harness;
        // Reset to -1 before each launch so that a callback that never fires makes the assertion
        // below fail instead of reading the last iteration's values.
        TimedSceneDelegate::connected = TimedSceneDelegate::active = -1;
        harness.launch([] { return std::make_shared<TimedDelegate>(); }, {}, gap);
        ASSERT_GE(TimedSceneDelegate::connected, 0) << gap;
        EXPECT_EQ(Application::shared().connectedScenes().front()->activationState(),
                  SceneActivationState::foregroundActive)
            << gap;
        // With gap 0 activation comes with no virtual time passing; with 0.25 the harness advances
        // exactly that far between connect and activate.
        EXPECT_DOUBLE_EQ(TimedSceneDelegate::active - TimedSceneDelegate::connected, gap);
    }
}

} // namespace
