/*
 * Runs a controller's lifecycle: the root view is loaded lazily and kept linked back to the
 * controller, and an appearance state machine is forwarded to the children whose views lie inside
 * its view. Children are owned through `children_`, while parent, presenting and view-controller
 * links are raw back pointers that the destructor clears. Presentation is handed to `detail`
 * functions, and style and safe-area settings are pushed to the loaded view.
 */
#include "kit/ui/ViewController.h"

#include "kit/foundation/Assert.h"
#include "kit/ui/InterfaceConnections.h"
#include "kit/ui/Presentation.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/SystemAppearance.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit {

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // Clears the raw back pointers that others hold to this controller.
    if (view_)
        view_->setViewController(nullptr);
    for (auto& child : children_)
        child->parent_ = nullptr;
    if (presented_ && presented_->presenting_ == this)
        presented_->presenting_ = nullptr;
}

const std::shared_ptr<View>& ViewController::view()
{
    if (!view_) {
        // If `loadView` is overridden and leaves no view, a plain view is made. The style is
        // applied before `viewDidLoad`, which runs once per load because `view_` is then set.
        loadView();
        if (!view_)
            setView(std::make_shared<View>(frameForLoadingView()));
        if (overrideStyle_ != InterfaceStyle::unspecified)
            view_->setOverrideUserInterfaceStyle(overrideStyle_);
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    // Unlinks the old view so it no longer points at this controller.
    if (view_)
        view_->setViewController(nullptr);
    view_ = std::move(view);
    if (view_)
        view_->setViewController(this);
}

Rect ViewController::frameForLoadingView() const { return frameForLoadingView_.value_or(Screen::main().bounds()); }

void ViewController::loadView()
{
    // Loads from the storyboard only when the scene, the storyboard and the scene's view are all
    // present.
    if (scene_ && storyboard_ && scene_->view) {
        setView(storyboard_->loadViews(*this, *scene_));
        return;
    }
    setView(std::make_shared<View>(frameForLoadingView()));
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    Appearance target = appearing ? Appearance::appearing : Appearance::disappearing;
    // A repeated call, appearing while already appeared, or disappearing while already
    // disappeared, is ignored. Example: from appeared, begin(false) gives disappearing; a
    // following begin(true) switches back to appearing.
    if (appearance_ == target)
        return;
    if (appearing && appearance_ == Appearance::appeared)
        return;
    if (!appearing && appearance_ == Appearance::disappeared)
        return;
    appearance_ = target;
    appearanceAnimated_ = animated;
    if (appearing) {
        // The view is loaded before `viewWillAppear` runs.
        loadViewIfNeeded();
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    // Children hear the call after this controller's own callback.
    for (const auto& child : forwardedChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // Acts only from a transition in progress and reuses the animated flag given to
    // `beginAppearanceTransition`; otherwise it forwards nothing.
    if (appearance_ == Appearance::appearing) {
        appearance_ = Appearance::appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::disappearing) {
        appearance_ = Appearance::disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (const auto& child : forwardedChildren())
        child->endAppearanceTransition();
}

// Children whose views are inside this controller's view hear its appearance calls.
std::vector<std::shared_ptr<ViewController>> ViewController::forwardedChildren() const
{
    std::vector<std::shared_ptr<ViewController>> forwarded;
    // Nothing is forwarded while automatic forwarding is off or the view is not loaded.
    if (!shouldAutomaticallyForwardAppearanceMethods() || !view_)
        return forwarded;
    for (const auto& child : children_) {
        if (child->view_ && child->view_->isDescendantOf(view_.get()))
            forwarded.push_back(child);
    }
    return forwarded;
}

void ViewController::setTitle(std::string title)
{
    // The title is copied here, then moved into the navigation item.
    title_ = title;
    navigationItem_.setTitle(std::move(title));
}

void ViewController::addChild(std::shared_ptr<ViewController> child)
{
    // A null child or one already under this controller is ignored. Otherwise the child leaves its
    // old parent first and hears `willMoveToParent` before the link is set.
    if (!child || child->parent_ == this)
        return;
    child->removeFromParent();
    child->willMoveToParent(this);
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParent()
{
    if (!parent_)
        return;
    // Keeps this controller alive while it is erased from its parent's owning list, so
    // `didMoveToParent` still runs on a live object.
    auto keepAlive = sharedController();
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), keepAlive));
    parent_ = nullptr;
    didMoveToParent(nullptr);
}

NavigationController* ViewController::navigationController() const
{
    // Checks this controller first, then each parent in turn.
    for (auto* controller = const_cast<ViewController*>(this); controller; controller = controller->parent_) {
        if (auto* navigation = controller->asNavigationController())
            return navigation;
    }
    return nullptr;
}

void ViewController::present(std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion)
{
    detail::presentViewController(*this, std::move(controller), animated, std::move(completion));
}

void ViewController::dismiss(bool animated, std::function<void()> completion)
{
    detail::dismissViewController(*this, animated, std::move(completion));
}

void ViewController::dismissPresentation(bool animated, std::function<void()> completion)
{
    detail::dismissPresentationContaining(*this, animated, std::move(completion));
}

void ViewController::setAdditionalSafeAreaInsets(EdgeInsets insets)
{
    if (insets == additionalSafeAreaInsets_)
        return;
    additionalSafeAreaInsets_ = insets;
    if (!view_)
        return;
    // The lambda takes itself as an argument so it can recurse; it marks the whole subtree as
    // needing layout.
    auto mark = [](auto& self, View& view) -> void {
        view.setNeedsLayout();
        for (const auto& subview : view.subviews())
            self(self, *subview);
    };
    mark(mark, *view_);
}

InterfaceStyle ViewController::overrideUserInterfaceStyle() const { return overrideStyle_; }

void ViewController::setOverrideUserInterfaceStyle(InterfaceStyle style)
{
    // Stored so that `view()` also applies the style to a view loaded later.
    overrideStyle_ = style;
    if (view_)
        view_->setOverrideUserInterfaceStyle(style);
}

TraitCollection ViewController::traitCollection() const
{
    if (view_)
        return view_->traitCollection();
    // Without a loaded view, the traits come from the system appearance and the current device
    // profile.
    return TraitCollection{SystemAppearance::interfaceStyle(), DeviceProfile::current().idiom, DeviceProfile::current().scale};
}

Responder* ViewController::nextResponder() const
{
    // Inside a view tree, the root view's superview comes next; otherwise the parent controller
    // does, which may be null.
    if (view_ && view_->superviewPointer())
        return view_->superviewPointer();
    return parent_;
}

} // namespace kit
