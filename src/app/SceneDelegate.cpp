/*
 * Builds the scene's one window around a navigation controller whose root is the scorecard
 * ViewController, and fixes the window's size. It answers the "FeedbackAction" quick action by
 * calling contactDeveloper with the support address over the root screen. A quick action that
 * arrives with the connection waits until the scene becomes active, while one that arrives later
 * runs at once.
 */
#include "src/app/SceneDelegate.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "src/app/BuildSettings.h"
#include "src/scorecard/ViewController.h"
#include "src/ui/ContactDeveloper.h"

namespace tarvel {

namespace {

constexpr const char* feedbackActionType = "FeedbackAction";
// The feedback flow waits a hundredth of a second, so it starts on a later turn of the main queue
// rather than inside the shortcut callback.
constexpr double feedbackDelay = 0.01;
constexpr kit::Size fixedWindowSize{800, 1000};

} // namespace

void SceneDelegate::willConnect(kit::Scene& scene, kit::SceneSession&, const kit::ConnectionOptions& options)
{
    auto* windowScene = dynamic_cast<kit::WindowScene*>(&scene);
    // Only a window scene gets a window; any other kind of scene is left untouched.
    if (!windowScene)
        return;
    kit::AlertController::setAppearanceTintColor(kit::Color::systemBlue());
    if (options.shortcutItem)
        savedShortcutItem = options.shortcutItem;

    auto navigation = std::make_shared<kit::NavigationController>(std::make_shared<ViewController>());
    window = std::make_shared<kit::Window>(*windowScene);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();

    if (auto* restrictions = windowScene->sizeRestrictions()) {
        // Setting equal minimum and maximum sizes keeps the window at 800 by 1000. This is skipped
        // where the scene offers no size restrictions.
        restrictions->minimumSize = fixedWindowSize;
        restrictions->maximumSize = fixedWindowSize;
    }
}

void SceneDelegate::sceneDidDisconnect(kit::Scene&) {}

void SceneDelegate::sceneDidBecomeActive(kit::Scene&)
{
    if (!savedShortcutItem)
        return;
    // The saved item runs once and is then cleared, so later activations do not reopen the
    // feedback flow.
    handleShortcutItem(*savedShortcutItem);
    savedShortcutItem.reset();
}

void SceneDelegate::sceneWillResignActive(kit::Scene&) {}
void SceneDelegate::sceneWillEnterForeground(kit::Scene&) {}
void SceneDelegate::sceneDidEnterBackground(kit::Scene&) {}

void SceneDelegate::performActionForShortcutItem(kit::WindowScene&, const kit::ShortcutItem& item,
                                                 std::function<void(bool succeeded)> completion)
{
    handleShortcutItem(item);
    if (completion)
        completion(true);
}

bool SceneDelegate::handleShortcutItem(const kit::ShortcutItem& item)
{
    if (item.type == feedbackActionType) {
        // shared_from_this needs the delegate to be owned by a shared_ptr, as the manifest's
        // factory makes it, and the captured pointer keeps it alive until the delayed call runs.
        auto self = shared_from_this();
        kit::MainQueue::asyncAfter(feedbackDelay, [self] { self->openFeedbackMail(); });
    }
    // Returns true for every item, whether it was acted on or not.
    return true;
}

void SceneDelegate::openFeedbackMail()
{
    std::shared_ptr<kit::ViewController> root = window ? window->rootViewController() : nullptr;
    if (!root) {
        kit::console::print("Root ViewController not found");
        return;
    }
    // A screen already presented over the root is dismissed first. The contact flow then starts
    // from the dismissal's completion, once the root has nothing over it.
    if (root->presentedViewController()) {
        root->dismiss(true, [root] { contactDeveloper(*root, BuildSettings::supportEmailAddress); });
        return;
    }
    contactDeveloper(*root, BuildSettings::supportEmailAddress);
}

} // namespace tarvel
