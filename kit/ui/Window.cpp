/*
 * The window drives layout and drawing of its view tree. Any change in the layer tree posts one
 * layout pass to the main queue. That pass lays out until nothing is marked (at most eight
 * rounds), advances layer animations, and starts a timer at 1/60 s while they run; each pass and
 * tick calls the display handler. One static slot, shared by all windows, names the key window.
 * Views that enter or leave the tree are attached to or detached from the window's layout engine,
 * and leaving also strips their animations.
 */
#include "kit/ui/Window.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Timer.h"
#include "kit/ui/Application.h"
#include "kit/ui/Scene.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"

namespace kit {

namespace {

// A single key window for the process; the destructor of the window it names clears it again.
Window*& keyWindowSlot()
{
    static Window* key = nullptr;
    return key;
}

// How many passes a layout may take before it is left as it stands (layouts that keep changing).
constexpr int maximumLayoutPasses = 8;
constexpr double animationTickInterval = 1.0 / 60;

} // namespace

Window::Window() : engine_(*this, Screen::main().scale()), scale_(Screen::main().scale())
{
    // The window is its own window, and it starts hidden until makeKeyAndVisible shows it.
    window_ = this;
    setFrame(Screen::main().bounds());
    safeAreaInsets_ = DeviceProfile::current().safeAreaInsets;
    setHidden(true);
    // Whatever changes in the tree (a property, an animation added anywhere) is drawn on the next pass.
    layer().setChangeHandler([this] {
        // Changes made by the pass itself (its layout and its animation update) post no further
        // pass; without this guard each pass would schedule the next.
        if (!inPass_)
            scheduleLayoutPass();
    });
}

Window::Window(WindowScene& scene) : Window() { scene_ = &scene; }

Window::~Window()
{
    // The handler is cleared first so that removing the root view below does not schedule a pass
    // for a window being destroyed.
    layer().setChangeHandler({});
    if (tickTimer_)
        tickTimer_->invalidate();
    if (keyWindowSlot() == this)
        keyWindowSlot() = nullptr;
    if (rootViewController_ && rootViewController_->viewIfLoaded())
        rootViewController_->viewIfLoaded()->removeFromSuperview();
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    // The same controller again changes nothing; going on would remove and re-add its view with a
    // spurious disappear and appear.
    if (controller == rootViewController_)
        return;
    if (rootViewController_) {
        auto old = rootViewController_;
        // Only a view still in this window gets the disappearing transition.
        if (old->isViewLoaded() && old->view()->window() == this) {
            old->beginAppearanceTransition(false);
            old->view()->removeFromSuperview();
            old->endAppearanceTransition();
        }
    }
    rootViewController_ = std::move(controller);
    if (!rootViewController_)
        return;
    auto view = rootViewController_->view();
    // The root view fills the window and resizes with it.
    view->setFrame(bounds());
    view->setAutoresizingMask(flexibleWidth | flexibleHeight);
    // Appearance transitions run only while the window is visible; the root of a hidden window
    // gets them from makeKeyAndVisible.
    if (!isHidden())
        rootViewController_->beginAppearanceTransition(true);
    addSubview(view);
    if (!isHidden())
        rootViewController_->endAppearanceTransition();
}

void Window::makeKeyAndVisible()
{
    makeKey();
    // Already visible: only key status changes, and no appearance transition is repeated.
    if (!isHidden())
        return;
    bool hasRoot = rootViewController_ != nullptr;
    if (hasRoot)
        rootViewController_->beginAppearanceTransition(true);
    setHidden(false);
    // Layout happens before endAppearanceTransition, so the controller hears that its view
    // appeared after the view has its laid-out frames.
    layoutWindow();
    if (hasRoot)
        rootViewController_->endAppearanceTransition();
}

void Window::makeKey()
{
    keyWindowSlot() = this;
    Application::shared().windowBecameKey(*this);
}

bool Window::isKeyWindow() const { return keyWindowSlot() == this; }

Window* Window::keyWindow() { return keyWindowSlot(); }

void Window::scheduleLayoutPass()
{
    // Any number of changes before the queue runs coalesce into one pass.
    if (passPosted_)
        return;
    std::weak_ptr<Responder> weak = weak_from_this();
    // A window not held by a shared_ptr has no weak reference to capture, so no pass is posted for
    // it.
    if (weak.expired())
        return;
    passPosted_ = true;
    MainQueue::async([weak] {
        if (auto self = weak.lock())
            static_cast<Window&>(*self).runLayoutPass();
    });
}

void Window::runLayoutPass()
{
    // Cleared first, so a change after this point posts a new pass.
    passPosted_ = false;
    inPass_ = true;
    layoutWindow();
    // True while any animation still runs; the tick timer then takes over.
    bool animating = layer().updateAnimations(Clock::current().mediaTime());
    inPass_ = false;
    if (animating)
        startAnimationTicks();
    displayChanged();
}

void Window::layoutWindow()
{
    // Each round lets the engine apply solved frames and then lays out marked views.
    // layoutSubviews may mark views again, so the loop repeats until nothing is marked or eight
    // rounds have run.
    for (int pass = 0; pass < maximumLayoutPasses; ++pass) {
        engine_.updateIfNeeded();
        if (!needsLayout_ && !descendantNeedsLayout_)
            return;
        layoutSubtree();
    }
}

Image Window::render(double scale)
{
    layoutWindow();
    // The current media time makes running animations show at their values of now.
    return layer().renderImage(scale, Clock::current().mediaTime(), effectiveUserInterfaceStyle());
}

void Window::startAnimationTicks()
{
    // One timer at a time; a second call while ticking does nothing.
    if (tickTimer_)
        return;
    std::weak_ptr<Responder> weak = weak_from_this();
    if (weak.expired())
        return;
    tickTimer_ = Timer::scheduledTimer(animationTickInterval, true, [weak](Timer&) {
        if (auto self = weak.lock())
            static_cast<Window&>(*self).animationTick();
    });
}

void Window::animationTick()
{
    bool running = layer().updateAnimations(Clock::current().mediaTime());
    // The timer stops on the first tick with no running animation, and the display still refreshes
    // once more to show the final values.
    if (!running && tickTimer_) {
        tickTimer_->invalidate();
        tickTimer_ = nullptr;
    }
    displayChanged();
}

void Window::displayChanged()
{
    if (displayHandler_)
        displayHandler_();
}

// Leaving the window ends the subtree's place in its layout and its running animations.
void Window::viewsWillLeave(View& subtree)
{
    engine_.detach(subtree);
    std::vector<Layer*> layers;
    // The recursive lambda takes itself as a parameter because a lambda cannot name itself; every
    // layer is collected first and stripped in a second loop.
    auto collect = [&](auto& self, Layer& layer) -> void {
        layers.push_back(&layer);
        for (const auto& sublayer : layer.sublayers())
            self(self, *sublayer);
    };
    collect(collect, subtree.layer());
    for (Layer* layer : layers)
        layer->removeAllAnimations();
}

void Window::viewsDidEnter(View& subtree)
{
    engine_.attach(subtree);
    // The walk stops at the first layer that has an animation.
    auto animating = [](auto& self, const Layer& layer) -> bool {
        if (layer.hasAnimations())
            return true;
        for (const auto& sublayer : layer.sublayers()) {
            if (self(self, *sublayer))
                return true;
        }
        return false;
    };
    if (animating(animating, subtree.layer()))
        startAnimationTicks();
}

void Window::systemInterfaceStyleDidChange(InterfaceStyle previous)
{
    // A fixed override keeps the system setting out of this window's traits, so there is nothing
    // to propagate.
    if (overrideUserInterfaceStyle() != InterfaceStyle::unspecified)
        return;
    // The old traits are the current ones with only the style set back, so propagateTraitChange
    // compares the two.
    TraitCollection previousTraits = traitCollection();
    previousTraits.userInterfaceStyle = previous;
    propagateTraitChange(previousTraits);
}

// The responder chain ends at the application.
Responder* Window::nextResponder() const { return &Application::shared(); }

} // namespace kit
