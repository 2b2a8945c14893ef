/*
 * Shows a view controller over its window and takes it away again. Presenting links the presenter
 * and the presented controller, wraps the presented view in a container with a dimming view and a
 * holder laid out for the resolved style, adds it to the window and animates it in;
 * `finishPresenting` then ends the appearance transitions. Dismissing gathers the chain of
 * controllers presented from the target. It removes all but the lowest at once, topmost first,
 * then animates the lowest out and tears it down. Completion closures hold weak pointers, so a
 * window that goes away mid-animation skips the finishing steps. Sheets carry a pull recognizer
 * that asks `dismissAtUsersRequest` to close them.
 */
#include "kit/ui/Presentation.h"

#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit::detail {

namespace {

constexpr double transitionDuration = 0.35;
constexpr double alertDuration = 0.25;
// Extra space left under the top safe-area inset above a phone page sheet.
constexpr double sheetTopGap = 10;
constexpr double sheetCornerRadius = 10;
constexpr double formCornerRadius = 12;
// Alpha the dimming view reaches once a sheet or an alert is in; the full-screen styles keep it at
// 0.
constexpr double sheetDimming = 0.35;
constexpr double alertDimming = 0.2;
// A drag that starts this close to a sheet's top edge pulls the sheet down.
constexpr double grabArea = 64;

// What sits over the window while a controller is presented: a dimming view, and the holder that carries
// the presented controller's view in its frame and corners.
class PresentationContainer : public View {
public:
    // The dimming view is added before the holder, so the holder sits above it. The presented
    // controller is held only weakly and the presenter by plain pointer.
    PresentationContainer(ViewController& presented, ViewController& presenter, ResolvedPresentation style)
        : presented(presented.weak_from_this()), presenter(&presenter), style(style),
          dimming(std::make_shared<View>()), holder(std::make_shared<View>())
    {
        dimming->setBackgroundColor(Color::black());
        addSubview(dimming);
        addSubview(holder);
    }

    // Returns null once the presented controller is gone. The cast holds because the pointer was
    // taken from a `ViewController` in the constructor.
    ViewController* presentedController() const
    {
        return static_cast<ViewController*>(presented.lock().get());
    }

    double dimmedAlpha() const
    {
        switch (style) {
        case ResolvedPresentation::pageSheet:
        case ResolvedPresentation::formSheet:
            return sheetDimming;
        case ResolvedPresentation::alert:
            return alertDimming;
        case ResolvedPresentation::fullScreen:
        case ResolvedPresentation::overFullScreen:
            break;
        }
        return 0;
    }

    bool isSheet() const { return style == ResolvedPresentation::pageSheet || style == ResolvedPresentation::formSheet; }

    // A phone page sheet fills the width below the safe area plus the gap. For example, a top
    // inset of 47 gives {0, 57, w, h - 57}. Other sheets take a fixed size, capped to leave at
    // least 40 at each side and 60 above and below, and centred. For example, a pad form sheet in
    // 1024×768 bounds stays 540×620 (min(540, 944), min(620, 648)) at origin (242, 74). Alerts and
    // the full-screen styles use the whole bounds.
    Rect holderFrame() const
    {
        Rect b = bounds();
        const DeviceProfile& profile = DeviceProfile::current();
        if (style == ResolvedPresentation::pageSheet && profile.idiom == UserInterfaceIdiom::phone) {
            double top = safeAreaInsets().top + sheetTopGap;
            return {0, top, b.width(), b.height() - top};
        }
        if (isSheet()) {
            bool desktop = profile.idiom == UserInterfaceIdiom::mac;
            Size size = desktop ? Size{600, 800} : style == ResolvedPresentation::pageSheet ? Size{704, 1000}
                                                                                             : Size{540, 620};
            size = {std::min(size.width, b.width() - 80), std::min(size.height, b.height() - 120)};
            return {b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height};
        }
        return b;
    }

    // The holder's frame is recomputed on every layout, so it follows the container when the
    // window resizes it (the container is flexible in width and height).
    void layoutSubviews() override
    {
        View::layoutSubviews();
        dimming->setFrame(bounds());
        holder->setFrame(holderFrame());
    }

    // These overrides do nothing, so touches on the container itself go no further along the
    // responder chain to what lies beneath it.
    void touchesBegan(const TouchSet&, const Event*) override {}
    void touchesMoved(const TouchSet&, const Event*) override {}
    void touchesEnded(const TouchSet&, const Event*) override {}
    void touchesCancelled(const TouchSet&, const Event*) override {}
    std::string typeName() const override { return "PresentationContainer"; }

    std::weak_ptr<Responder> presented;
    ViewController* presenter;
    ResolvedPresentation style;
    std::shared_ptr<View> dimming;
    std::shared_ptr<View> holder;
    // Set by `dismissOne`; `dismissViewController` checks it so that a presentation already
    // leaving is not dismissed twice.
    bool dismissing = false;
};

// A presented navigation stack is as modal as the screen on its top: that screen knows when it may not
// be closed (while it edits something).
bool isModal(ViewController& presented)
{
    if (presented.isModalInPresentation)
        return true;
    // Only the navigation stack's top screen is asked, not the screens beneath it.
    NavigationController* navigation = presented.asNavigationController();
    ViewController* top = navigation ? navigation->topViewController() : nullptr;
    return top && top->isModalInPresentation;
}

// Pulls a sheet down by its top edge.
class SheetPullRecognizer : public PanGestureRecognizer {
protected:
    // The recognizer sits on the holder, so y is measured from the sheet's top edge. A touch
    // starting at y 30 can pull; one at y 100 makes the recognizer fail. The base class sees the
    // touch first, so it keeps its own bookkeeping before the state is overridden.
    void touchesBegan(const Touch& touch) override
    {
        PanGestureRecognizer::touchesBegan(touch);
        if (view() && touch.locationIn(view()).y > grabArea)
            setState(State::failed);
    }
};

// The presented view's superview is the holder, and the holder's superview is the container. This
// yields null when the view is not loaded, has no superview, or when the view two levels up is not
// a container (for example, a child controller's view nested deeper).
PresentationContainer* containerOf(const ViewController& controller)
{
    const auto& view = controller.viewIfLoaded();
    if (!view || !view->superviewPointer())
        return nullptr;
    return dynamic_cast<PresentationContainer*>(view->superviewPointer()->superviewPointer());
}

ViewController& rootOf(ViewController& controller)
{
    ViewController* root = &controller;
    while (root->parent())
        root = root->parent();
    return *root;
}

// The controller that presents `controller`'s presentation, looking through its parents.
ViewController* presenterOfPresentationContaining(ViewController& controller)
{
    // Checks the controller itself first, then each parent, and returns the presenter of the first
    // one that is presented.
    for (ViewController* c = &controller; c; c = c->parent()) {
        if (c->presentingViewController())
            return c->presentingViewController();
    }
    return nullptr;
}

// Re-enables the touches that were turned off for the animation. The presenter's transition is
// ended only for full screen, because only then did presenting begin one for it.
void finishPresenting(PresentationContainer& container, ViewController& presented, ViewController& presenter,
                      const std::function<void()>& completion)
{
    container.setUserInteractionEnabled(true);
    presented.endAppearanceTransition();
    presented.setPresentationTransition(ViewController::PresentationTransition::none);
    if (container.style == ResolvedPresentation::fullScreen)
        presenter.endAppearanceTransition();
    if (completion)
        completion();
}

// The dimming view starts at 0 either way; without animation it jumps straight to its final alpha.
// Alerts also start scaled by 1.15 and shrink to size as they fade in. Sliding sheets start
// shifted down by the container height minus the holder's top, so their top edge sits on the
// container's bottom edge. For example, a height of 800 with minY 57 gives a shift of 743.
void animateIn(PresentationContainer& container, bool animated, std::function<void()> done)
{
    View& holder = *container.holder;
    View& dimming = *container.dimming;
    dimming.setAlpha(0);
    if (!animated) {
        dimming.setAlpha(container.dimmedAlpha());
        done();
        return;
    }
    auto presented = container.presentedController();
    bool fades = container.style == ResolvedPresentation::alert ||
                 (presented && presented->modalTransitionStyle == ModalTransitionStyle::crossDissolve);
    if (fades) {
        holder.setAlpha(0);
        if (container.style == ResolvedPresentation::alert)
            holder.setTransform(AffineTransform::scale(1.15, 1.15));
    } else {
        holder.setTransform(AffineTransform::translation(0, container.bounds().height() - holder.frame().minY()));
    }
    double duration = container.style == ResolvedPresentation::alert ? alertDuration : transitionDuration;
    View::animate(
        duration, 0, curveEaseOut,
        [&container, &holder, &dimming] {
            holder.setAlpha(1);
            holder.setTransform(AffineTransform::identity());
            dimming.setAlpha(container.dimmedAlpha());
        },
        [done = std::move(done)](bool) { done(); });
}

// Without animation nothing changes here; the container is removed whole in `tearDown`. The travel
// is measured before the animation starts, from the holder's current frame.
void animateOut(PresentationContainer& container, bool animated, std::function<void()> done)
{
    if (!animated) {
        done();
        return;
    }
    View& holder = *container.holder;
    auto presented = container.presentedController();
    bool fades = container.style == ResolvedPresentation::alert ||
                 (presented && presented->modalTransitionStyle == ModalTransitionStyle::crossDissolve);
    double travel = container.bounds().height() - holder.frame().minY();
    View::animate(
        container.style == ResolvedPresentation::alert ? alertDuration : transitionDuration, 0, curveEaseIn,
        [&container, &holder, fades, travel] {
            if (fades)
                holder.setAlpha(0);
            else
                holder.setTransform(AffineTransform::translation(0, travel));
            container.dimming->setAlpha(0);
        },
        [done = std::move(done)](bool) { done(); });
}

// The action captures the container weakly; a strong capture would let the container's own
// recognizer, on its holder, keep it alive.
void addSheetPull(PresentationContainer& container)
{
    auto pull = std::make_shared<SheetPullRecognizer>();
    std::weak_ptr<Responder> weak = container.weak_from_this();
    pull->addAction([weak](GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (!self)
            return;
        auto& box = static_cast<PresentationContainer&>(*self);
        auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
        ViewController* presented = box.presentedController();
        // Upward drags are clamped to 0, so the sheet never rises above its place.
        double down = std::max(0.0, pan.translationIn(&box).y);
        bool modal = presented && isModal(*presented);
        if (pan.state() == GestureRecognizer::State::began || pan.state() == GestureRecognizer::State::changed) {
            // A modal sheet only follows a tenth of the drag (200 points down moves it 20) to show
            // that it will not close.
            box.holder->setTransform(AffineTransform::translation(0, modal ? down * 0.1 : down));
            return;
        }
        // The sheet goes once the drag has ended more than a third of the holder's height down;
        // for a 900-point holder, that means past 300. A cancelled or failed pan, or one that is
        // too short or is refused, springs back over 0.25.
        bool farEnough = pan.state() == GestureRecognizer::State::ended && down > box.holder->bounds().height() / 3;
        if (farEnough && presented && dismissAtUsersRequest(*presented))
            return;
        // The holder is copied into the animation so that it lives while the sheet springs back.
        auto holder = box.holder;
        View::animate(0.25, [holder] { holder->setTransform(AffineTransform::identity()); });
    });
    container.holder->addGestureRecognizer(pull);
}

// `keepAlive` keeps the presented controller alive through the last steps, since clearing the
// presenter's link may drop its last owner.
void tearDown(PresentationContainer& container, ViewController& presented, ViewController& presenter)
{
    auto keepAlive = presented.sharedController();
    presented.endAppearanceTransition();
    presented.setPresentationTransition(ViewController::PresentationTransition::none);
    if (container.style == ResolvedPresentation::fullScreen)
        presenter.endAppearanceTransition();
    container.removeFromSuperview();
    // The presenter's link is cleared only if it still names this controller.
    if (presenter.presentedViewController().get() == &presented)
        presenter.setPresentation(nullptr);
    presented.setPresenting(nullptr);
}

// Takes one presentation off the screen (the top one of a chain animated, the others at once).
void dismissOne(ViewController& presented, bool animated, std::function<void()> completion)
{
    // With no container or presenter there is nothing on screen to remove, so only the completion
    // runs.
    PresentationContainer* container = containerOf(presented);
    ViewController* presenter = presented.presentingViewController();
    if (!container || !presenter) {
        if (completion)
            completion();
        return;
    }
    container->dismissing = true;
    // Touches stay off from here until the container is removed.
    container->setUserInteractionEnabled(false);
    presented.setPresentationTransition(ViewController::PresentationTransition::dismissing);
    presented.beginAppearanceTransition(false, animated);
    // Only a full-screen presentation hid its presenter, so only then does the presenter begin to
    // reappear.
    if (container->style == ResolvedPresentation::fullScreen)
        presenter->beginAppearanceTransition(true, animated);
    // The window holds the container and the presenter the presented until the end; the animation holds
    // neither, so a window that goes away mid-animation takes them along.
    std::weak_ptr<Responder> weakContainer = container->weak_from_this();
    std::weak_ptr<Responder> weakPresented = presented.weak_from_this();
    std::weak_ptr<Responder> weakPresenter = presenter->weak_from_this();
    animateOut(*container, animated, [weakContainer, weakPresented, weakPresenter, completion] {
        auto box = weakContainer.lock();
        auto shown = weakPresented.lock();
        auto from = weakPresenter.lock();
        // If the container, the presented controller or the presenter is gone, neither the
        // teardown nor the completion runs.
        if (!box || !shown || !from)
            return;
        tearDown(static_cast<PresentationContainer&>(*box), static_cast<ViewController&>(*shown),
                 static_cast<ViewController&>(*from));
        if (completion)
            completion();
    });
}

} // namespace

// Refuses and returns false when `isModal` holds; otherwise it asks the controller to dismiss
// itself animated.
bool dismissAtUsersRequest(ViewController& presented)
{
    if (isModal(presented))
        return false;
    presented.dismiss(true);
    return true;
}

// Alerts resolve to the alert style whatever their modal style. For example, automatic becomes a
// form sheet on the desktop and a page sheet elsewhere. A form sheet asked for on the phone
// becomes a page sheet, and over-current-context is shown as over full screen.
ResolvedPresentation resolvedPresentation(const ViewController& presented)
{
    if (dynamic_cast<const AlertController*>(&presented))
        return ResolvedPresentation::alert;
    bool phone = DeviceProfile::current().idiom == UserInterfaceIdiom::phone;
    bool desktop = DeviceProfile::current().idiom == UserInterfaceIdiom::mac;
    switch (presented.modalPresentationStyle) {
    case ModalPresentationStyle::automatic:
        return desktop ? ResolvedPresentation::formSheet : ResolvedPresentation::pageSheet;
    case ModalPresentationStyle::pageSheet:
        return ResolvedPresentation::pageSheet;
    case ModalPresentationStyle::formSheet:
        return phone ? ResolvedPresentation::pageSheet : ResolvedPresentation::formSheet;
    case ModalPresentationStyle::fullScreen:
        return ResolvedPresentation::fullScreen;
    case ModalPresentationStyle::overFullScreen:
    case ModalPresentationStyle::overCurrentContext:
        return ResolvedPresentation::overFullScreen;
    }
    // Reached only by a value outside the listed cases.
    return ResolvedPresentation::pageSheet;
}

// The nearest controller, itself or a parent, whose view sits in a container decides the answer.
bool isPresentedAsSheet(const ViewController& controller)
{
    for (const ViewController* c = &controller; c; c = c->parent()) {
        if (PresentationContainer* container = containerOf(*c))
            return container->isSheet();
    }
    return false;
}

void presentViewController(ViewController& from, std::shared_ptr<ViewController> presented, bool animated,
                           std::function<void()> completion)
{
    // The presentation hangs off the topmost parent, so `presentedViewController` on a child
    // reports nothing.
    ViewController& presenter = rootOf(from);
    const auto& presenterView = presenter.viewIfLoaded();
    Window* window = presenterView ? presenterView->window() : nullptr;
    // A controller on its way off the screen presents nothing: what it presented would outlive it there.
    if (!presented || !window || presenter.presentedViewController() || presented->presentingViewController() ||
        presenter.isBeingDismissed())
        return;
    // Keeps the presenter alive through this call and provides the owner for the weak pointer
    // taken below.
    auto keepPresenter = presenter.sharedController();
    ResolvedPresentation style = resolvedPresentation(*presented);
    presenter.setPresentation(presented);
    presented->setPresenting(&presenter);
    presented->setPresentationTransition(ViewController::PresentationTransition::presenting);

    auto container = std::make_shared<PresentationContainer>(*presented, presenter, style);
    container->setFrame(window->bounds());
    container->setAutoresizingMask(flexibleWidth | flexibleHeight);
    // Touches on the container stay off until `finishPresenting`.
    container->setUserInteractionEnabled(false);
    View& holder = *container->holder;
    // A phone page sheet rounds only its two top corners by 10; other sheets round every corner by
    // 12. Clipping makes the presented view follow the rounding.
    if (container->isSheet()) {
        bool phoneSheet = style == ResolvedPresentation::pageSheet &&
                          DeviceProfile::current().idiom == UserInterfaceIdiom::phone;
        holder.setCornerRadius(phoneSheet ? sheetCornerRadius : formCornerRadius);
        if (phoneSheet)
            holder.layer().setMaskedCorners(minXMinYCorner | maxXMinYCorner);
        holder.setClipsToBounds(true);
        addSheetPull(*container);
    }
    // The container is added and laid out first, so the holder has its frame before the presented
    // view is sized from its bounds.
    window->addSubview(container);
    container->layoutIfNeeded();
    // The screen's view loads (as its appearance begins) at the size it is shown at.
    presented->setFrameForLoadingView(holder.bounds());
    presented->beginAppearanceTransition(true, animated);
    // Other styles leave the presenter visible beneath, so only full screen starts its
    // disappearance.
    if (style == ResolvedPresentation::fullScreen)
        presenter.beginAppearanceTransition(false, animated);
    const auto& view = presented->view();
    view->setFrame(holder.bounds());
    view->setAutoresizingMask(flexibleWidth | flexibleHeight);
    holder.addSubview(view);
    window->layoutWindow();
    std::weak_ptr<Responder> weakContainer = container;
    std::weak_ptr<Responder> weakPresented = presented;
    std::weak_ptr<Responder> weakPresenter = keepPresenter;
    // The completion captures weak pointers only; if any of the three is gone when the animation
    // ends, the transitions are not ended and the completion does not run.
    animateIn(*container, animated,
              [weakContainer, weakPresented, weakPresenter, completion = std::move(completion)] {
                  auto box = weakContainer.lock();
                  auto shown = weakPresented.lock();
                  auto from = weakPresenter.lock();
                  if (box && shown && from)
                      finishPresenting(static_cast<PresentationContainer&>(*box), static_cast<ViewController&>(*shown),
                                       static_cast<ViewController&>(*from), completion);
              });
}

void dismissViewController(ViewController& controller, bool animated, std::function<void()> completion)
{
    // A controller that presents nothing stands for the presentation it belongs to, so its
    // presenter becomes the target.
    ViewController* target = controller.presentedViewController() ? &controller
                                                                   : presenterOfPresentationContaining(controller);
    if (!target || !target->presentedViewController()) {
        if (completion)
            completion();
        return;
    }
    auto keepTarget = target->sharedController();
    std::vector<std::shared_ptr<ViewController>> chain;
    // The chain runs from the target's presented controller up to the topmost one.
    for (auto c = target->presentedViewController(); c; c = c->presentedViewController())
        chain.push_back(c);
    // A presentation that is already leaving is not dismissed again.
    if (PresentationContainer* container = containerOf(*chain.front()); container && container->dismissing)
        return;
    // Counts down from the last index to 1, so the topmost goes first and each teardown still
    // finds its presenter linked. For example, a chain of three removes [2], then [1], and finally
    // animates [0].
    for (size_t i = chain.size(); i-- > 1;)
        dismissOne(*chain[i], false, {});
    dismissOne(*chain.front(), animated, std::move(completion));
}

// The dismissal is passed to the presenter, so the whole presentation goes even when the
// controller itself presents something further.
void dismissPresentationContaining(ViewController& controller, bool animated, std::function<void()> completion)
{
    if (ViewController* presenter = presenterOfPresentationContaining(controller)) {
        dismissViewController(*presenter, animated, std::move(completion));
        return;
    }
    if (completion)
        completion();
}

} // namespace kit::detail
