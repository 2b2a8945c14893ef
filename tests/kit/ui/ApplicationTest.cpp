/*
 * Checks the application and scene life cycle and the device profiles the harness can simulate.
 * Launch calls the application delegate, builds the scene delegate from the configuration
 * registered under the default name, connects it at once and activates it on the next run loop
 * turn. The scene delegate records each callback it gets in the shared events list, makes and
 * shows its own window, and on desktop fixes the scene's size to 800 by 1000. A table of profiles
 * is checked field by field and then against the screen and window a Harness makes for each.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/Application.h"
#include "kit/ui/Scene.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Shared by every scene and application delegate in this file; the launch test clears it first so
// that only its own calls are compared.
std::vector<std::string> events;

class TestSceneDelegate : public SceneDelegate {
public:
    std::shared_ptr<Window> window;
    std::optional<ShortcutItem> savedShortcutItem;

    void willConnect(Scene& scene, SceneSession&, const ConnectionOptions& options) override
    {
        events.push_back("willConnect");
        // Keeps the shortcut item it was launched with, so the test can check it was passed
        // through the connection options.
        savedShortcutItem = options.shortcutItem;
        auto& windowScene = static_cast<WindowScene&>(scene);
        window = std::make_shared<Window>(windowScene);
        window->setRootViewController(std::make_shared<ViewController>());
        window->makeKeyAndVisible();
        // Only scenes that have size restrictions get them set; the phone test below shows they
        // are null there.
        if (auto* restrictions = windowScene.sizeRestrictions()) {
            restrictions->minimumSize = {800, 1000};
            restrictions->maximumSize = {800, 1000};
        }
    }
    void sceneWillEnterForeground(Scene&) override { events.push_back("sceneWillEnterForeground"); }
    void sceneDidBecomeActive(Scene&) override { events.push_back("sceneDidBecomeActive"); }
    void performActionForShortcutItem(WindowScene&, const ShortcutItem& item,
                                      std::function<void(bool)> completion) override
    {
        events.push_back("perform " + item.type);
        if (completion)
            completion(true);
    }
};

class TestAppDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const LaunchOptions&) override
    {
        events.push_back("didFinishLaunching");
        return true;
    }
    SceneConfiguration configurationForConnecting(Application& application, SceneSession& session,
                                                  const ConnectionOptions& options) override
    {
        events.push_back("configurationForConnecting");
        // The base class chooses the configuration registered under "Default Configuration", which
        // the test checks on the session.
        return ApplicationDelegate::configurationForConnecting(application, session, options);
    }
};

TEST(ApplicationTest, LaunchConnectsTheSceneFromTheManifestAndActivatesItNextTurn)
{
    events.clear();
    Harness harness(DeviceProfile::desktop());
    Application::shared().registerSceneConfiguration("Default Configuration",
                                                     [] { return std::make_shared<TestSceneDelegate>(); });
    ConnectionOptions options;
    options.shortcutItem = ShortcutItem{"FeedbackAction", "Feedback", {}};
    Application::shared().launch(std::make_shared<TestAppDelegate>(), options);
    // All three steps run inside launch, in this order; activation is still pending until the next
    // turn.
    EXPECT_EQ(events, (std::vector<std::string>{"didFinishLaunching", "configurationForConnecting", "willConnect"}));
    harness.runPending();
    EXPECT_EQ(events.back(), "sceneDidBecomeActive");

    auto& scenes = Application::shared().connectedScenes();
    ASSERT_EQ(scenes.size(), 1u);
    auto& scene = *scenes.front();
    EXPECT_EQ(scene.session().configuration.name, "Default Configuration");
    EXPECT_EQ(scene.activationState(), SceneActivationState::foregroundActive);
    auto* sceneDelegate = static_cast<TestSceneDelegate*>(scene.delegate().get());
    ASSERT_TRUE(sceneDelegate->savedShortcutItem.has_value());
    EXPECT_EQ(sceneDelegate->savedShortcutItem->type, "FeedbackAction");
    ASSERT_NE(scene.sizeRestrictions(), nullptr);
    EXPECT_EQ(scene.sizeRestrictions()->maximumSize, (Size{800, 1000}));
    EXPECT_EQ(scene.keyWindow(), sceneDelegate->window.get());
    // The harness reports the window the scene delegate made and showed as its window.
    EXPECT_EQ(harness.window(), sceneDelegate->window.get());
    EXPECT_EQ(harness.window()->windowScene(), &scene);

    // A shortcut performed after launch reaches the scene delegate, which logs it and calls the
    // completion if one is given.
    Application::shared().performShortcutItem({"FeedbackAction", "Feedback", {}});
    EXPECT_EQ(events.back(), "perform FeedbackAction");
}

TEST(ApplicationTest, PhoneScenesHaveNoSizeRestrictions)
{
    Harness harness(DeviceProfile::phone());
    WindowScene scene({});
    EXPECT_EQ(scene.sizeRestrictions(), nullptr);
}

TEST(ApplicationTest, DeviceProfiles)
{
    struct Case {
        DeviceProfile profile;
        UserInterfaceIdiom idiom;
        Size screen;
        double scale;
        EdgeInsets insets;
        double keyboard;
    };
    // Each row lists a profile's idiom, screen size in points, scale, safe area insets and
    // software keyboard height; only the phone profile has a keyboard height.
    const Case cases[] = {
        {DeviceProfile::phone(), UserInterfaceIdiom::phone, {390, 844}, 3, {47, 0, 34, 0}, 336},
        {DeviceProfile::pad(), UserInterfaceIdiom::pad, {1024, 1366}, 2, {24, 0, 20, 0}, 0},
        {DeviceProfile::desktop(1), UserInterfaceIdiom::mac, {800, 1000}, 2, {}, 0},
        {DeviceProfile::desktop(2.5), UserInterfaceIdiom::mac, {800, 1000}, 2.5, {}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.profile.idiom, c.idiom) << c.profile.name;
        EXPECT_EQ(c.profile.screenSize, c.screen) << c.profile.name;
        EXPECT_EQ(c.profile.scale, c.scale) << c.profile.name;
        EXPECT_EQ(c.profile.safeAreaInsets, c.insets) << c.profile.name;
        EXPECT_EQ(c.profile.softwareKeyboardHeight, c.keyboard) << c.profile.name;
        EXPECT_TRUE(c.profile.systemVersionAtLeast(17)) << c.profile.name;
        // A new Harness per case applies that profile to the main screen and to new windows, and
        // the previous one is torn down when the iteration ends.
        Harness harness(c.profile);
        EXPECT_EQ(Screen::main().scale(), c.scale);
        EXPECT_EQ(Screen::main().bounds().size, c.screen);
        auto window = harness.makeWindow();
        EXPECT_EQ(window->safeAreaInsets(), c.insets);
    }
    DeviceProfile older = DeviceProfile::phone();
    // Lowering the major version below 17 makes the version check fail.
    older.systemMajorVersion = 16;
    EXPECT_FALSE(older.systemVersionAtLeast(17));
}

} // namespace
