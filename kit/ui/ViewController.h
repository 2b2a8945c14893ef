#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/Forward.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Responder.h"
#include "kit/ui/TraitCollection.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class InterfaceConnections;
class NavigationController;
class Storyboard;
class StoryboardSegue;
struct SceneDescription;

enum class ModalPresentationStyle { automatic, fullScreen, pageSheet, formSheet, overFullScreen, overCurrentContext };
enum class ModalTransitionStyle { coverVertical, crossDissolve, flipHorizontal };

// A screen: it makes its view on first use and hears when the view appears and disappears, in the
// platform's order: viewDidLoad once, then viewWillAppear, viewDidAppear, viewWillDisappear,
// viewDidDisappear for each showing. Children receive the same calls as their parent.
class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;

    std::shared_ptr<ViewController> sharedController()
    {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }

    // The view, loaded on first use.
    const std::shared_ptr<View>& view();
    const std::shared_ptr<View>& viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    void loadViewIfNeeded() { (void)view(); }
    // The frame a view made in code starts at: where the screen will be shown, once the presentation or
    // the container that loads it knows that, else the screen's bounds. A screen that sizes something
    // once as its view loads then sizes it for the place it is shown in (a sheet is narrower than the
    // window). It has no effect once the view is loaded.
    Rect frameForLoadingView() const;
    void setFrameForLoadingView(Rect frame) { frameForLoadingView_ = frame; }

    // Makes the view; the default is a plain view at `frameForLoadingView`.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void traitCollectionDidChange(const TraitCollection& previous) { (void)previous; }

    // Appearance calls for a view about to be put in a window or taken out; containers call these.
    void beginAppearanceTransition(bool appearing, bool animated = false);
    void endAppearanceTransition();
    // Containers that choose which children appear say false and call the children themselves.
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }
    bool isVisible() const { return appearance_ == Appearance::appeared; }
    bool isBeingShown() const { return appearance_ == Appearance::appearing || appearance_ == Appearance::appeared; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    NavigationItem& navigationItem() { return navigationItem_; }
    const NavigationItem& navigationItem() const { return navigationItem_; }

    // Containment.
    ViewController* parent() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    void addChild(std::shared_ptr<ViewController> child);
    void removeFromParent();
    virtual void willMoveToParent(ViewController* parent) { (void)parent; }
    virtual void didMoveToParent(ViewController* parent) { (void)parent; }

    // The nearest navigation controller among this controller and its parents.
    NavigationController* navigationController() const;
    virtual NavigationController* asNavigationController() { return nullptr; }

    // Presentation; the presenting side is held weakly, the presented strongly.
    virtual void present(std::shared_ptr<ViewController> controller, bool animated,
                         std::function<void()> completion = {});
    virtual void dismiss(bool animated, std::function<void()> completion = {});
    // Takes this controller's own presentation off the screen, with whatever is presented over it: a
    // screen that closes itself calls this, so that a screen put over it does not close in its place.
    void dismissPresentation(bool animated, std::function<void()> completion = {});
    const std::shared_ptr<ViewController>& presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }
    void setPresentation(std::shared_ptr<ViewController> presented) { presented_ = std::move(presented); }
    void setPresenting(ViewController* presenting) { presenting_ = presenting; }
    // Whether the controller is on its way onto or off the screen as a presentation: its appearance calls
    // then mark the presentation's start or end, not a screen over it coming or going.
    enum class PresentationTransition { none, presenting, dismissing };
    bool isBeingPresented() const { return presentationTransition_ == PresentationTransition::presenting; }
    bool isBeingDismissed() const { return presentationTransition_ == PresentationTransition::dismissing; }
    void setPresentationTransition(PresentationTransition transition) { presentationTransition_ = transition; }
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::automatic;
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::coverVertical;
    bool isModalInPresentation = false;
    // A screen that only its own end closes, such as a progress screen: nothing is to be put over it,
    // since its end would close that too.
    bool closesOnlyAtItsOwnEnd = false;
    // Whether what this screen presents in its own context (its search controller) covers this screen
    // rather than the whole window.
    bool definesPresentationContext = false;

    // Insets the view's safe area further than its place on screen does (containers make room for bars).
    EdgeInsets additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
    void setAdditionalSafeAreaInsets(EdgeInsets insets);

    InterfaceStyle overrideUserInterfaceStyle() const;
    void setOverrideUserInterfaceStyle(InterfaceStyle style);
    TraitCollection traitCollection() const;

    Responder* nextResponder() const override;

    // Screens made by an interface description: the description they came from, their outlets, actions
    // and unwind actions, and the segues of their scene.
    const std::shared_ptr<const Storyboard>& storyboard() const { return storyboard_; }
    const SceneDescription* interfaceScene() const { return scene_; }
    void setInterfaceScene(std::shared_ptr<const Storyboard> storyboard, const SceneDescription* scene);
    InterfaceConnections& interfaceConnections();
    // Performs the scene's segue of that identifier; a screen whose scene has none stops the program.
    void performSegue(const std::string& identifier, Responder* sender);
    // Told before a segue from this screen performs.
    virtual void prepareForSegue(StoryboardSegue& segue, Responder* sender) { (void)segue, (void)sender; }
    // Whether this screen is where an unwind with `action` goes; by default, when it declared the action.
    virtual bool canPerformUnwindSegueAction(const std::string& action, ViewController& source, Responder* sender);

private:
    std::vector<std::shared_ptr<ViewController>> forwardedChildren() const;

    enum class Appearance { disappeared, appearing, appeared, disappearing };

    std::shared_ptr<View> view_;
    std::optional<Rect> frameForLoadingView_;
    std::string title_;
    NavigationItem navigationItem_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    PresentationTransition presentationTransition_ = PresentationTransition::none;
    InterfaceStyle overrideStyle_ = InterfaceStyle::unspecified;
    Appearance appearance_ = Appearance::disappeared;
    bool appearanceAnimated_ = false;
    EdgeInsets additionalSafeAreaInsets_;
    std::shared_ptr<const Storyboard> storyboard_;
    const SceneDescription* scene_ = nullptr;
    std::unique_ptr<InterfaceConnections> connections_;
};

} // namespace kit
