/*
 * Declares the scene model. A session records the role and configuration a scene connected with. A
 * scene owns its session, a shared delegate and an activation state that starts unattached. A
 * window scene adds the windows whose windowScene points back at it, plus optional size limits.
 * Every delegate callback does nothing by default, except the shortcut handler, which reports
 * failure through its completion.
 */
#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/ui/Forward.h"
#include "kit/ui/Responder.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// A home-screen quick action.
struct ShortcutItem {
    std::string type;
    std::string localizedTitle;
    std::map<std::string, std::string> userInfo;
    // Defaulted equality compares type, title and every userInfo entry.
    friend bool operator==(const ShortcutItem&, const ShortcutItem&) = default;
};

struct ConnectionOptions {
    std::optional<ShortcutItem> shortcutItem;
};

enum class SceneSessionRole { windowApplication };

using SceneDelegateFactory = std::function<std::shared_ptr<SceneDelegate>()>;

// Which delegate a connecting scene gets; without a factory, the one registered under the name.
struct SceneConfiguration {
    std::string name;
    SceneSessionRole role = SceneSessionRole::windowApplication;
    SceneDelegateFactory delegateFactory;
};

struct SceneSession {
    SceneSessionRole role = SceneSessionRole::windowApplication;
    std::string persistentIdentifier;
    SceneConfiguration configuration;
};

enum class SceneActivationState { unattached, foregroundActive, foregroundInactive, background };

// The limits a window scene's window may be resized within.
struct SceneSizeRestrictions {
    Size minimumSize;
    Size maximumSize;
};

class SceneDelegate {
public:
    virtual ~SceneDelegate() = default;
    virtual void willConnect(Scene& scene, SceneSession& session, const ConnectionOptions& options)
    {
        (void)scene, (void)session, (void)options;
    }
    virtual void sceneDidDisconnect(Scene& scene) { (void)scene; }
    virtual void sceneDidBecomeActive(Scene& scene) { (void)scene; }
    virtual void sceneWillResignActive(Scene& scene) { (void)scene; }
    virtual void sceneWillEnterForeground(Scene& scene) { (void)scene; }
    virtual void sceneDidEnterBackground(Scene& scene) { (void)scene; }
    virtual void performActionForShortcutItem(WindowScene& scene, const ShortcutItem& item,
                                              std::function<void(bool succeeded)> completion)
    {
        (void)scene, (void)item;
        // The default reports the shortcut as not handled, and it skips a null completion, so
        // callers may pass none.
        if (completion)
            completion(false);
    }
};

class Scene : public Responder {
public:
    explicit Scene(SceneSession session) : session_(std::move(session)) {}
    ~Scene() override = default;

    // Returns a mutable reference, so changes go to the scene's own stored session.
    SceneSession& session() { return session_; }
    std::shared_ptr<SceneDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<SceneDelegate> delegate) { delegate_ = std::move(delegate); }
    SceneActivationState activationState() const { return state_; }
    void setActivationState(SceneActivationState state) { state_ = state; }

private:
    SceneSession session_;
    std::shared_ptr<SceneDelegate> delegate_;
    // The state stays unattached until setActivationState is called, and the setter accepts any
    // state without checking transitions.
    SceneActivationState state_ = SceneActivationState::unattached;
};

// A scene that shows windows. Its size restrictions exist only where windows can be resized (desktop).
class WindowScene : public Scene {
public:
    explicit WindowScene(SceneSession session);

    std::vector<Window*> windows() const;
    Window* keyWindow() const;
    // Null when the scene has no restrictions, which is every idiom but mac. Otherwise it points
    // into the scene's own optional, so it stays valid while the scene lives and writes change the
    // scene directly.
    SceneSizeRestrictions* sizeRestrictions() { return sizeRestrictions_ ? &*sizeRestrictions_ : nullptr; }

private:
    std::optional<SceneSizeRestrictions> sizeRestrictions_;
};

} // namespace kit
