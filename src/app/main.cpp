#include "kit/desktop/DesktopApplication.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

// FIXME: stands in for the scorecard editor's AppDelegate and SceneDelegate until they exist; main then
// makes the real AppDelegate instead.
class PlaceholderRootViewController final : public kit::ViewController {
public:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(kit::Color::systemBackground());
        auto label = kit::makeView<kit::Label>("Tarvel");
        label->setFont(kit::Font::systemFont(34, kit::FontWeight::bold));
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        view()->addSubview(label);
        kit::LayoutConstraint::activate({
            label->centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
            label->centerYAnchor().constraintEqualTo(view()->centerYAnchor()),
        });
    }
};

class PlaceholderSceneDelegate final : public kit::SceneDelegate {
public:
    void willConnect(kit::Scene& scene, kit::SceneSession&, const kit::ConnectionOptions&) override
    {
        auto* windowScene = dynamic_cast<kit::WindowScene*>(&scene);
        if (!windowScene)
            return;
        window_ = std::make_shared<kit::Window>(*windowScene);
        window_->setRootViewController(std::make_shared<PlaceholderRootViewController>());
        window_->makeKeyAndVisible();
        if (auto* restrictions = windowScene->sizeRestrictions())
            *restrictions = {{800, 1000}, {800, 1000}};
    }

private:
    std::shared_ptr<kit::Window> window_;
};

class PlaceholderAppDelegate final : public kit::ApplicationDelegate {
public:
    kit::SceneConfiguration configurationForConnecting(kit::Application&, kit::SceneSession& session,
                                                       const kit::ConnectionOptions&) override
    {
        return {"Default Configuration", session.role, [] { return std::make_shared<PlaceholderSceneDelegate>(); }};
    }
};

} // namespace

int main(int argc, char** argv)
{
    const kit::desktop::ApplicationInfo info{"Tarvel", "tarvel", {{"FeedbackAction", "Send Feedback", {}}}};
    return kit::desktop::runApplication(argc, argv, info, [] { return std::make_shared<PlaceholderAppDelegate>(); });
}
