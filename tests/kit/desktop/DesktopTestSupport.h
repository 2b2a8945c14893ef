#pragma once

#include "kit/desktop/InputTarget.h"
#include "kit/ui/Application.h"
#include "kit/ui/Scene.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit::desktop::testing {

// The screens the tests' offscreen platform offers, side by side, in device pixels.
struct TestScreen {
    const char* name;
    int x;
    int pixelWidth;
    int pixelHeight;
    int ratio;
};
inline constexpr TestScreen testScreens[] = {
    {"Roomy", 0, 1920, 1200, 1},
    {"Laptop", 1920, 1366, 768, 1},
    {"Dense", 3286, 3840, 2400, 2},
};

// Runs Qt's events (and so kit's run loop, when a shell drives it) until `condition` holds or the time
// is up; returns whether it held.
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// A screen with something of everything the window draws: a background that differs in light and dark,
// a solid square and text.
class SampleViewController final : public ViewController {
public:
    void viewDidLoad() override;
};

// Writes down what the scene hears, in order.
class RecordingSceneDelegate final : public SceneDelegate {
public:
    std::vector<std::string> events;
    std::optional<ShortcutItem> connectedShortcutItem;
    std::vector<ShortcutItem> performedShortcutItems;
    std::shared_ptr<Window> window;

    void willConnect(Scene& scene, SceneSession& session, const ConnectionOptions& options) override;
    void sceneDidDisconnect(Scene&) override { events.push_back("sceneDidDisconnect"); }
    void sceneDidBecomeActive(Scene&) override;
    void sceneWillResignActive(Scene&) override { events.push_back("sceneWillResignActive"); }
    void sceneDidEnterBackground(Scene&) override { events.push_back("sceneDidEnterBackground"); }
    void performActionForShortcutItem(WindowScene& scene, const ShortcutItem& item,
                                      std::function<void(bool)> completion) override;
};

// Connects its scene to a `RecordingSceneDelegate` and hands it out.
class RecordingAppDelegate final : public ApplicationDelegate {
public:
    std::shared_ptr<RecordingSceneDelegate> sceneDelegate = std::make_shared<RecordingSceneDelegate>();
    std::function<void(MainMenu&)> buildsMenu; // adds to the menu bar when set

    void buildMenu(MainMenu& menu) override
    {
        if (buildsMenu)
            buildsMenu(menu);
    }
    SceneConfiguration configurationForConnecting(Application&, SceneSession& session,
                                                  const ConnectionOptions&) override;
};

class RecordingInputTarget final : public InputTarget {
public:
    std::vector<std::string> events;
    bool editing = true;

    void touch(TouchPhase phase, Point location) override;
    void insertText(const std::string& text) override { events.push_back("text " + text); }
    void keyAction(KeyAction action) override;
    bool isEditingText() const override { return editing; }
    void scroll(Point location, Point delta) override;
    void contextMenu(Point location) override;
};

// The largest difference of any colour channel between two images of the same size, and how many pixels
// differ by more than `tolerance`.
struct ImageDifference {
    int largest = 0;
    long pixelsBeyondTolerance = 0;
};
ImageDifference compareImages(const QImage& a, const QImage& b, int tolerance);

} // namespace kit::desktop::testing
