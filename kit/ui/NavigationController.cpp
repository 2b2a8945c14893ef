/*
 * Manages a stack of child view controllers under one shared navigation bar. Push, pop, popTo and
 * setViewControllers change stack_ first, then pass the old and new top to transition().
 * transition() installs the incoming view below the bar, begins the appearance callbacks,
 * refreshes the bar, and either finishes at once or slides the views and finishes in the
 * animation's completion. finishTransition() removes the outgoing view, ends the appearance
 * callbacks, detaches the leaving controllers from this parent and tells the delegate. updateBar()
 * gives the bar the top item, a back title taken from the screen below, and the large-title
 * choice. viewWillLayoutSubviews() sizes the bar and passes its height to every child as extra top
 * safe area.
 */
#include "kit/ui/NavigationController.h"

#include "kit/foundation/Assert.h"
#include "kit/ui/Presentation.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit {

namespace {

// The row of a navigation bar in a sheet is taller, as on the platform.
constexpr double sheetRowHeight = 56;
// How far the screen underneath moves while another slides over it.
constexpr double parallax = 0.3;

// Compares by pointer identity.
bool contains(const std::vector<std::shared_ptr<ViewController>>& list, const ViewController* controller)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& c) { return c.get() == controller; });
}

} // namespace

NavigationController::NavigationController() : bar_(std::make_shared<NavigationBar>()) {}

// A null root leaves the stack empty.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) : NavigationController()
{
    if (!root)
        return;
    addChild(root);
    stack_.push_back(std::move(root));
}

NavigationBar& NavigationController::navigationBar() { return *bar_; }

// A controller presented over this one comes first, then one presented over the top screen, then
// the top screen itself.
ViewController* NavigationController::visibleViewController() const
{
    if (const auto& presented = presentedViewController())
        return presented.get();
    ViewController* top = topViewController();
    if (top && top->presentedViewController())
        return top->presentedViewController().get();
    return top;
}

// The bar is added before any child, so install() can insert the child's view below it. The back
// closure holds this controller weakly to avoid an ownership cycle through the bar.
void NavigationController::loadView()
{
    auto container = std::make_shared<View>(frameForLoadingView());
    setView(container);
    container->addSubview(bar_);
    std::weak_ptr<Responder> weak = weak_from_this();
    bar_->setBackAction([weak] {
        if (auto self = weak.lock())
            static_cast<NavigationController&>(*self).popViewController(true);
    });
    if (!stack_.empty())
        install(stack_.back());
    updateBar();
}

// The loading frame is set before view() so that a view loaded here starts at the container's
// size. The transform is reset because an earlier slide may have left one on the view.
void NavigationController::install(const std::shared_ptr<ViewController>& controller)
{
    View& container = *view();
    controller->setFrameForLoadingView(container.bounds());
    const auto& childView = controller->view();
    childView->setTransform(AffineTransform::identity());
    childView->setFrame(container.bounds());
    childView->setAutoresizingMask(flexibleWidth | flexibleHeight);
    container.insertSubviewBelow(childView, bar_.get());
}

void NavigationController::viewWillAppear(bool animated)
{
    if (auto* top = topViewController())
        top->beginAppearanceTransition(true, animated);
}

void NavigationController::viewDidAppear(bool)
{
    if (auto* top = topViewController())
        top->endAppearanceTransition();
}

void NavigationController::viewWillDisappear(bool animated)
{
    if (auto* top = topViewController())
        top->beginAppearanceTransition(false, animated);
}

void NavigationController::viewDidDisappear(bool)
{
    if (auto* top = topViewController())
        top->endAppearanceTransition();
}

// The bar reaches up under the status area; the top screen's safe area starts below it.
void NavigationController::viewWillLayoutSubviews()
{
    // This picks up a changed large-title preference on the bar, whose setter asks this container
    // to lay out again.
    View& container = *view();
    if (ViewController* top = topViewController(); top && bar_->showsLargeTitle() != showsLargeTitle(*top))
        updateBar();
    double status = container.safeAreaInsets().top;
    // The title row is 56 points in a sheet and 44 otherwise.
    bar_->setRowHeight(detail::isPresentedAsSheet(*this) ? sheetRowHeight : NavigationBar::defaultRowHeight);
    bar_->setStatusAreaHeight(status);
    bar_->setHidden(barHidden_);
    // For example, a 47-point status area with a 44-point row, no large title and no search bar
    // gives a 91-point bar.
    bar_->setFrame({0, 0, container.bounds().width(), status + bar_->contentHeight()});
    // The status inset is already in the container's safe area, so children get only the bar's
    // content height as extra inset, or none while the bar is hidden.
    double top = barHidden_ ? 0 : bar_->contentHeight();
    for (const auto& controller : stack_)
        controller->setAdditionalSafeAreaInsets({top, 0, 0, 0});
}

// The animated flag is not used; the change takes effect on the next layout.
void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    if (hidden == barHidden_)
        return;
    barHidden_ = hidden;
    if (isViewLoaded())
        view()->setNeedsLayout();
}

// Walks from the controller toward the root, and the first item set to always or never decides. If
// every item is automatic, the answer is true, and a controller not in the stack also gets true.
// For example, with [root: never, detail: automatic], detail gets false.
bool NavigationController::showsLargeTitle(const ViewController& controller) const
{
    if (!bar_->prefersLargeTitles())
        return false;
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](const auto& c) { return c.get() == &controller; });
    for (auto at = it; at != stack_.end(); ) {
        switch ((*at)->navigationItem().largeTitleDisplayMode()) {
        case NavigationItem::LargeTitleDisplayMode::always: return true;
        case NavigationItem::LargeTitleDisplayMode::never: return false;
        case NavigationItem::LargeTitleDisplayMode::automatic: break;
        }
        if (at == stack_.begin())
            return true;
        --at;
    }
    return true;
}

void NavigationController::updateBar()
{
    ViewController* top = topViewController();
    std::weak_ptr<Responder> weak = weak_from_this();
    for (const auto& controller : stack_) {
        // The handlers are set again on every call for every item in the stack, so a later edit to
        // any of them refreshes the bar. They hold this controller weakly.
        controller->navigationItem().setChangeHandler([weak] {
            if (auto self = weak.lock())
                static_cast<NavigationController&>(*self).updateBar();
        });
    }
    std::optional<std::string> backTitle;
    if (stack_.size() > 1) {
        NavigationItem& previous = stack_[stack_.size() - 2]->navigationItem();
        // The back title is the previous screen's back-button title, otherwise its title,
        // otherwise "Back" when that title is empty.
        backTitle = previous.backButtonTitle().value_or(previous.title().empty() ? "Back" : previous.title());
    }
    bar_->show(top ? &top->navigationItem() : nullptr, backTitle, top && showsLargeTitle(*top));
    updateScrollEdge();
    if (isViewLoaded())
        view()->setNeedsLayout();
}

// Checks only the top root view and its direct subviews, returning the first scroll view found.
// Returns null while the top view is not loaded.
ScrollView* NavigationController::contentScrollView() const
{
    ViewController* top = topViewController();
    View* root = top ? top->viewIfLoaded().get() : nullptr;
    if (!root)
        return nullptr;
    if (auto* scrolling = dynamic_cast<ScrollView*>(root))
        return scrolling;
    for (const auto& subview : root->subviews()) {
        if (auto* scrolling = dynamic_cast<ScrollView*>(subview.get()))
            return scrolling;
    }
    return nullptr;
}

void NavigationController::contentScrollViewDidScroll(const ScrollView& scrollView)
{
    if (&scrollView == contentScrollView())
        updateScrollEdge();
}

// With no scroll view, content counts as resting at the edge. For example, with a minimum offset
// of -91, an offset of -90.6 is at the edge and -90.4 is not.
void NavigationController::updateScrollEdge()
{
    // Within half a point of the top counts as resting there, as offsets are not always whole.
    const ScrollView* scrolling = contentScrollView();
    bar_->setContentAtScrollEdge(!scrolling ||
                                 scrolling->contentOffset().y <= scrolling->minimumContentOffset().y + 0.5);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    // The current top is taken before the push so it becomes the outgoing screen.
    KIT_ASSERT(controller && !contains(stack_, controller.get()), "a screen can be pushed only once");
    auto from = stack_.empty() ? nullptr : stack_.back();
    addChild(controller);
    stack_.push_back(controller);
    transition(from, controller, Direction::forward, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    // The root screen cannot be popped; this gives null.
    if (stack_.size() < 2)
        return nullptr;
    auto popped = stack_.back();
    stack_.pop_back();
    transition(popped, stack_.back(), Direction::back, animated, {popped});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* target,
                                                                                       bool animated)
{
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](const auto& c) { return c.get() == target; });
    // A target not in the stack, or already on top, gives an empty list and no transition.
    // Otherwise the popped screens are returned in bottom-to-top order.
    if (it == stack_.end() || it + 1 == stack_.end())
        return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    transition(from, stack_.back(), Direction::back, animated, popped);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    if (stack_.empty())
        return {};
    return popToViewController(stack_.front().get(), animated);
}

// Controllers missing from the new list are collected as leaving, and new ones become children. If
// the top stays the same, there is no transition: only detaching and a bar refresh. An empty list
// goes through transition()'s no-target branch.
void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    auto from = stack_.empty() ? nullptr : stack_.back();
    std::vector<std::shared_ptr<ViewController>> leaving;
    for (const auto& old : stack_) {
        if (!contains(controllers, old.get()))
            leaving.push_back(old);
    }
    for (const auto& controller : controllers) {
        if (!contains(stack_, controller.get()))
            addChild(controller);
    }
    auto to = controllers.empty() ? nullptr : controllers.back();
    // A new top comes in from the right; one that was already below comes back from the left.
    Direction direction = to && !contains(stack_, to.get()) ? Direction::forward : Direction::back;
    stack_ = std::move(controllers);
    if (from == to) {
        for (const auto& gone : leaving)
            gone->removeFromParent();
        updateBar();
        return;
    }
    transition(from, to, direction, animated, leaving);
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, Direction direction, bool animated,
                                      std::vector<std::shared_ptr<ViewController>> leaving)
{
    // A shared reference is held for the whole call, while delegate callbacks and bar updates run.
    auto keepAlive = sharedController();
    // With no loaded view or no new top there is nothing to move, so only the bar and the leaving
    // children are updated.
    if (!isViewLoaded() || !to) {
        updateBar();
        for (const auto& gone : leaving)
            gone->removeFromParent();
        return;
    }
    if (auto d = delegate())
        d->navigationControllerWillShow(*this, *to, animated);
    bool onScreen = view()->window() != nullptr;
    // Animation runs only while the view is in a window.
    animated = animated && onScreen;
    install(to);
    // When going back, the outgoing view is placed just below the bar, above the returning view,
    // so it slides off over it.
    if (from && direction == Direction::back && from->isViewLoaded())
        view()->insertSubviewBelow(from->view(), bar_.get());
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    if (animated)
        View::transition(*bar_, transitionDuration, transitionCrossDissolve, [this] { updateBar(); });
    else
        updateBar();
    // The incoming view is laid out before the slide starts, so it moves with its final layout.
    view()->layoutIfNeeded();
    if (!animated) {
        finishTransition(from, to, false, leaving);
        return;
    }
    transitioning_ = true;
    // Touches stay off until finishTransition turns them back on.
    view()->setUserInteractionEnabled(false);
    double width = view()->bounds().width();
    View* incoming = to->view().get();
    View* outgoing = from && from->isViewLoaded() ? from->view().get() : nullptr;
    bool forward = direction == Direction::forward;
    // For a 390-point width, a forward transition starts the incoming view at +390, and a back
    // transition at -117. The outgoing view ends at -117 or +390 respectively.
    incoming->setTransform(AffineTransform::translation(forward ? width : -width * parallax, 0));
    View::animate(
        transitionDuration, 0, curveEaseInOut,
        [incoming, outgoing, forward, width] {
            incoming->setTransform(AffineTransform::identity());
            if (outgoing)
                outgoing->setTransform(AffineTransform::translation(forward ? -width * parallax : width, 0));
        },
        [weak = weak_from_this(), from, to, leaving](bool) {
            if (auto self = weak.lock())
                static_cast<NavigationController&>(*self).finishTransition(from, to, true, leaving);
        });
}

void NavigationController::finishTransition(const std::shared_ptr<ViewController>& from,
                                            const std::shared_ptr<ViewController>& to, bool animated,
                                            const std::vector<std::shared_ptr<ViewController>>& leaving)
{
    transitioning_ = false;
    view()->setUserInteractionEnabled(true);
    bool onScreen = view()->window() != nullptr;
    // The outgoing view's transform is reset after removal, so it returns unshifted if shown
    // again.
    if (from && from != to && from->isViewLoaded()) {
        from->view()->removeFromSuperview();
        from->view()->setTransform(AffineTransform::identity());
    }
    if (onScreen) {
        if (from)
            from->endAppearanceTransition();
        to->endAppearanceTransition();
    }
    // Leaving controllers are detached only after their disappearance callbacks, so those
    // callbacks run while they are still children. The scroll-edge state then follows the new
    // top's scroll view.
    for (const auto& gone : leaving)
        gone->removeFromParent();
    updateScrollEdge();
    if (auto d = delegate())
        d->navigationControllerDidShow(*this, *to, animated);
}

} // namespace kit
