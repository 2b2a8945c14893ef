/*
 * Keeps the single application object and walks it through launch. The delegate finishes launching
 * and builds the main menu. A session is then configured, and the scene delegate's factory is
 * taken from the configuration or, failing that, from the manifest by name. One window scene is
 * connected, and its activation is posted to the main queue. Windows are tracked only as weak
 * pointers, added when they become key, so the list never keeps a window alive. reset tears all of
 * this down in reverse.
 */
#include "kit/ui/Application.h"

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit {

SceneConfiguration ApplicationDelegate::configurationForConnecting(Application&, SceneSession& session,
                                                                   const ConnectionOptions&)
{
    // Returns the fixed name and the session's role; launch then looks the name up in the manifest
    // when the configuration brings no factory.
    return {"Default Configuration", session.role, {}};
}

Application& Application::shared()
{
    // A function-local static is built on first use, with thread-safe initialisation; the private
    // constructor makes this the only instance.
    static Application application;
    return application;
}

void Application::registerSceneConfiguration(const std::string& name, SceneDelegateFactory factory)
{
    // A second registration under the same name replaces the first.
    manifest_[name] = std::move(factory);
}

void Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const ConnectionOptions& options)
{
    // The delegate is stored even when null; a null delegate ends launch here with no scene
    // connected.
    delegate_ = std::move(delegate);
    // Held for the calls: a delegate may replace itself while it launches.
    auto launching = delegate_;
    if (!launching)
        return;
    launching->didFinishLaunching(*this, LaunchOptions{options.shortcutItem});
    // Cleared before buildMenu so a second launch does not add its menus on top of the first.
    mainMenu_ = MainMenu();
    launching->buildMenu(mainMenu_);
    SceneSession session;
    // Numbered from the scenes already connected: the first launch gives "scene-1", a launch after
    // one scene gives "scene-2".
    session.persistentIdentifier = "scene-" + std::to_string(scenes_.size() + 1);
    session.configuration = launching->configurationForConnecting(*this, session, options);
    SceneDelegateFactory factory = session.configuration.delegateFactory;
    // The configuration's own factory wins; with neither it nor a manifest entry, the scene has no
    // delegate and every delegate callback below is skipped.
    if (!factory) {
        auto it = manifest_.find(session.configuration.name);
        if (it != manifest_.end())
            factory = it->second;
    }
    auto scene = std::make_shared<WindowScene>(session);
    // The scene is listed before its delegate is made, so connectedScenes already includes it
    // during willConnect.
    scenes_.push_back(scene);
    if (factory)
        scene->setDelegate(factory());
    scene->setActivationState(SceneActivationState::foregroundInactive);
    if (auto sceneDelegate = scene->delegate())
        sceneDelegate->willConnect(*scene, scene->session(), options);
    // The deferred call holds the scene weakly; if reset clears the scenes first, lock fails and
    // activation is skipped.
    std::weak_ptr<WindowScene> weakScene = scene;
    MainQueue::async([this, weakScene] {
        if (auto connected = weakScene.lock())
            activate(*connected);
    });
}

void Application::activate(WindowScene& scene)
{
    // Makes activation idempotent, so the delegate callbacks run once per activation.
    if (scene.activationState() == SceneActivationState::foregroundActive)
        return;
    if (auto sceneDelegate = scene.delegate())
        sceneDelegate->sceneWillEnterForeground(scene);
    // The state changes between the two callbacks, and the delegate is fetched again because the
    // first callback may replace it.
    scene.setActivationState(SceneActivationState::foregroundActive);
    if (auto sceneDelegate = scene.delegate())
        sceneDelegate->sceneDidBecomeActive(scene);
}

void Application::performShortcutItem(const ShortcutItem& item)
{
    // Shortcuts go to the first connected scene only; with none they are dropped.
    if (scenes_.empty())
        return;
    auto scene = scenes_.front();
    if (auto sceneDelegate = scene->delegate())
        sceneDelegate->performActionForShortcutItem(*scene, item, [](bool) {}); // delegates may call it unchecked
}

std::vector<Window*> Application::windows() const
{
    std::vector<Window*> alive;
    // Destroyed windows are skipped here but only removed in windowBecameKey.
    for (const auto& weak : windows_) {
        if (auto window = weak.lock())
            alive.push_back(static_cast<Window*>(window.get()));
    }
    return alive;
}

Window* Application::keyWindow() const
{
    // First key window in registration order, or nullptr when none is.
    for (Window* window : windows()) {
        if (window->isKeyWindow())
            return window;
    }
    return nullptr;
}

void Application::windowBecameKey(Window& window)
{
    // Pruning first keeps the list from growing with destroyed windows.
    std::erase_if(windows_, [](const auto& weak) { return weak.expired(); });
    // A window that becomes key again is stored once.
    for (const auto& weak : windows_) {
        if (weak.lock().get() == &window)
            return;
    }
    auto weak = window.weak_from_this();
    // weak_from_this is empty for a window not owned by a shared_ptr, and such a window is not
    // tracked.
    if (!weak.expired())
        windows_.push_back(weak);
}

void Application::reset()
{
    // Delegates hear of the disconnect before the scenes are dropped.
    for (const auto& scene : scenes_) {
        if (auto sceneDelegate = scene->delegate())
            sceneDelegate->sceneDidDisconnect(*scene);
    }
    scenes_.clear();
    windows_.clear();
    delegate_.reset();
    manifest_.clear();
    mainMenu_ = MainMenu();
    quitHandler_ = {};
}

void Application::requestQuit()
{
    // Calls a copy, so the handler can replace itself while it runs.
    if (auto handler = quitHandler_)
        handler();
}

} // namespace kit
