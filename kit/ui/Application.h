#pragma once

#include "kit/ui/Forward.h"
#include "kit/ui/MainMenu.h"
#include "kit/ui/Responder.h"
#include "kit/ui/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {

struct LaunchOptions {
    std::optional<ShortcutItem> shortcutItem;
};

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application& application, const LaunchOptions& options)
    {
        (void)application, (void)options;
        return true;
    }
    virtual SceneConfiguration configurationForConnecting(Application& application, SceneSession& session,
                                                          const ConnectionOptions& options);
    virtual void didDiscardSceneSessions(Application& application) { (void)application; }
    // Adds the application's menus to the menu bar, once, after launching finishes.
    virtual void buildMenu(MainMenu& menu) { (void)menu; }
};

// The one application object: its delegate, its scenes and windows.
class Application : public Responder {
public:
    static Application& shared();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    // The scene manifest: which delegate a configuration of this name makes.
    void registerSceneConfiguration(const std::string& name, SceneDelegateFactory factory);

    // Finishes launching with the delegate, then connects the one window scene; the scene becomes active
    // on the next run-loop turn.
    void launch(std::shared_ptr<ApplicationDelegate> delegate, const ConnectionOptions& options = {});
    // A quick action chosen while the application runs.
    void performShortcutItem(const ShortcutItem& item);

    const std::vector<std::shared_ptr<WindowScene>>& connectedScenes() const { return scenes_; }
    std::vector<Window*> windows() const;
    Window* keyWindow() const;
    void windowBecameKey(Window& window);

    const MainMenu& mainMenu() const { return mainMenu_; }
    // Asks the platform to end the program (the menu's "Quit"); the desktop shell answers by closing its
    // windows. Without a handler nothing happens.
    void requestQuit();
    void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }

    // Forgets the delegate, scenes and windows (between tests).
    void reset();

private:
    Application() = default;
    void activate(WindowScene& scene);

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::map<std::string, SceneDelegateFactory> manifest_;
    std::vector<std::shared_ptr<WindowScene>> scenes_;
    std::vector<std::weak_ptr<Responder>> windows_;
    MainMenu mainMenu_;
    std::function<void()> quitHandler_;
};

} // namespace kit
