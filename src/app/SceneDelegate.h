#pragma once

#include "kit/ui/Scene.h"
#include "kit/ui/Window.h"

#include <functional>
#include <memory>
#include <optional>

namespace tarvel {

// The window scene's delegate: it builds the one window with its navigation stack whose root is the
// scorecard editor, and runs the home-screen quick action.
class SceneDelegate : public kit::SceneDelegate, public std::enable_shared_from_this<SceneDelegate> {
public:
    void willConnect(kit::Scene& scene, kit::SceneSession& session, const kit::ConnectionOptions& options) override;
    void sceneDidDisconnect(kit::Scene& scene) override;
    void sceneDidBecomeActive(kit::Scene& scene) override;
    void sceneWillResignActive(kit::Scene& scene) override;
    void sceneWillEnterForeground(kit::Scene& scene) override;
    void sceneDidEnterBackground(kit::Scene& scene) override;
    void performActionForShortcutItem(kit::WindowScene& scene, const kit::ShortcutItem& item,
                                      std::function<void(bool succeeded)> completion) override;

    // Schedules the feedback flow for a "FeedbackAction"; other types are ignored.
    bool handleShortcutItem(const kit::ShortcutItem& item);
    void openFeedbackMail();

    std::shared_ptr<kit::Window> window;
    // A quick action that came with the connection, waiting for the scene to become active.
    std::optional<kit::ShortcutItem> savedShortcutItem;
};

} // namespace tarvel
