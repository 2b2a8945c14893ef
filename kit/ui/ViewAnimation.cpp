/*
 * Connects view property changes to layer animations through a process-wide stack of transactions,
 * where `layerPropertyWillChange` hands each change to the transaction on top. `View::animate`
 * pushes a `BlockTransaction` while its closure runs, and each change becomes a `BasicAnimation`
 * on the layer. Those animations are counted in a shared `CompletionTracker`, so the completion is
 * queued once, after the block has ended and every animation has stopped.
 * `performWithoutAnimation` pushes a transaction that drops changes. `transition` snapshots the
 * view and fades that picture out over the new state.
 */
#include "kit/ui/ViewAnimation.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Layer.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewLayer.h"
#include "kit/ui/Window.h"

#include <vector>

namespace kit {

AnimationCurve curveOf(AnimationOptions options)
{
    // Reads the four bits from bit 16 up, where the header's curve values sit: `curveEaseOut` is
    // 2u << 16, which shifts back to 2 and gives easeOut. A value of 0 or anything above 3 gives
    // easeInOut.
    switch ((static_cast<unsigned>(options) >> 16) & 0xf) {
    case 1: return AnimationCurve::easeIn;
    case 2: return AnimationCurve::easeOut;
    case 3: return AnimationCurve::linear;
    default: return AnimationCurve::easeInOut;
    }
}

TimingFunction timingFunction(AnimationCurve curve)
{
    switch (curve) {
    case AnimationCurve::easeIn: return TimingFunction::easeIn();
    case AnimationCurve::easeOut: return TimingFunction::easeOut();
    case AnimationCurve::linear: return TimingFunction::linear();
    // easeInOut leaves the switch and reaches the return below.
    case AnimationCurve::easeInOut: break;
    }
    return TimingFunction::easeInEaseOut();
}

namespace detail {

namespace {

std::vector<AnimationTransaction*>& transactionStack()
{
    // The innermost scope is at the back, so inside nested blocks the inner transaction takes the
    // changes until its scope ends.
    static std::vector<AnimationTransaction*> stack;
    return stack;
}

// No animation: `performWithoutAnimation` pushes it so that changes inside happen at once.
class ImmediateTransaction final : public AnimationTransaction {
public:
    // Drops every change, so the layer shows its new model value at once. Being on top of the
    // stack, it also hides any enclosing animate block.
    void animate(Layer&, const std::string&, const AnimationValue&, const AnimationValue&) override {}
};

} // namespace

AnimationTransaction* AnimationTransaction::current()
{
    auto& stack = transactionStack();
    return stack.empty() ? nullptr : stack.back();
}

void AnimationTransaction::push(AnimationTransaction* transaction) { transactionStack().push_back(transaction); }

void AnimationTransaction::pop()
{
    auto& stack = transactionStack();
    // A pop on an empty stack is ignored.
    if (!stack.empty())
        stack.pop_back();
}

void layerPropertyWillChange(Layer& layer, const std::string& keyPath, const AnimationValue& from,
                             const AnimationValue& to)
{
    // With no transaction, the change reaches the screen directly.
    if (auto* transaction = AnimationTransaction::current())
        transaction->animate(layer, keyPath, from, to);
}

Window* windowOfLayer(const Layer& layer)
{
    // Walks up from the layer itself to the first layer that backs a view. A view layer whose view
    // is gone answers nullptr without looking further up.
    for (auto current = layer.shared_from_this(); current; current = current->superlayer()) {
        if (auto* viewLayer = dynamic_cast<const ViewLayer*>(current.get()))
            return viewLayer->view() ? viewLayer->view()->window() : nullptr;
    }
    return nullptr;
}

} // namespace detail

namespace {

// Counts the animations a block started; the completion runs once, after the last has stopped.
struct CompletionTracker {
    int pending = 0;
    // Stays true only while every stopped animation reports finished, so one interrupted animation
    // makes the completion get false.
    bool finished = true;
    // Set only after the animations closure returns, so `pending` reaching zero between two
    // animations of the same block does not end it.
    bool blockEnded = false;
    bool called = false;
    std::function<void(bool)> completion;

    void stopped(bool didFinish)
    {
        --pending;
        finished = finished && didFinish;
        callIfDone();
    }
    void callIfDone()
    {
        // Example: a block starts two animations, so pending is 2. The first stop leaves 1 and
        // returns; the second leaves 0 and the completion is queued. A block that started none
        // gets here from `View::animate` with pending 0.
        if (called || !blockEnded || pending > 0)
            return;
        called = true;
        if (completion)
            MainQueue::async([completion = std::move(completion), finished = finished] { completion(finished); });
    }
};

class BlockTransaction final : public detail::AnimationTransaction {
public:
    BlockTransaction(double duration, double delay, AnimationOptions options, std::shared_ptr<CompletionTracker> tracker)
        : duration_(duration), delay_(delay), options_(options), tracker_(std::move(tracker))
    {
    }

    void animate(Layer& layer, const std::string& keyPath, const AnimationValue& from, const AnimationValue& to) override
    {
        Window* window = detail::windowOfLayer(layer);
        // Layers outside a window and durations of zero or less get no animation and are not
        // counted, so they change at once.
        if (!window || duration_ <= 0)
            return;
        auto animation = BasicAnimation::make(keyPath);
        animation->fromValue = from;
        animation->toValue = to;
        animation->duration = duration_;
        animation->timingFunction = timingFunction(curveOf(options_));
        if (delay_ > 0) {
            animation->beginTime = Clock::current().mediaTime() + delay_;
            // The backwards fill keeps `fromValue` on screen during the delay, so the layer does
            // not jump early to the new model value.
            animation->fillMode = FillMode::backwards;
        }
        if (options_ & animationRepeat)
            animation->repeatCount = infiniteRepeat;
        animation->autoreverses = options_ & animationAutoreverse;
        if (!(options_ & allowUserInteraction)) {
            if (auto* viewLayer = dynamic_cast<ViewLayer*>(&layer); viewLayer && viewLayer->view())
                viewLayer->view()->blockInteractionUntil(Clock::current().mediaTime() + delay_ + duration_);
        }
        ++tracker_->pending;
        // The closure shares the tracker, so the tracker outlives this transaction, which lives on
        // the stack of `View::animate`.
        animation->didStop = [tracker = tracker_](bool finished) { tracker->stopped(finished); };
        layer.addAnimation(animation, keyPath);
        window->startAnimationTicks();
    }

private:
    double duration_;
    double delay_;
    AnimationOptions options_;
    std::shared_ptr<CompletionTracker> tracker_;
};

} // namespace

void View::animate(double duration, std::function<void()> animations, std::function<void(bool)> completion)
{
    animate(duration, 0, animationOptionsNone, std::move(animations), std::move(completion));
}

void View::animate(double duration, double delay, AnimationOptions options, std::function<void()> animations,
                   std::function<void(bool)> completion)
{
    auto tracker = std::make_shared<CompletionTracker>();
    tracker->completion = std::move(completion);
    // The transaction is a local; only the tracker escapes, through the animations' stop
    // callbacks.
    BlockTransaction transaction(duration, delay, options, tracker);
    {
        // The inner braces pop the transaction before `blockEnded` is set.
        detail::TransactionScope scope(&transaction);
        if (animations)
            animations();
    }
    tracker->blockEnded = true;
    // Queues the completion here when no animation was started, or when all have already stopped.
    tracker->callIfDone();
}

void View::performWithoutAnimation(const std::function<void()>& actions)
{
    detail::ImmediateTransaction none;
    detail::TransactionScope scope(&none);
    if (actions)
        actions();
}

// A cross dissolve: a picture of the view as it was fades out over the view as it is now.
void View::transition(View& view, double duration, AnimationOptions, std::function<void()> animations,
                      std::function<void(bool)> completion)
{
    Window* window = view.window();
    // A picture is taken only for a view in a window with a positive duration. An empty view also
    // gives an empty image and so no fade.
    Image before = window && duration > 0 ? view.renderImage(window->scale()) : Image();
    // The view jumps to its final state beneath the overlay.
    performWithoutAnimation(animations);
    if (before.isEmpty()) {
        if (completion)
            MainQueue::async([completion = std::move(completion)] { completion(true); });
        return;
    }
    auto overlay = Layer::make();
    overlay->setFrame(view.bounds());
    overlay->setContents(before);
    // The model opacity is 0, so once the fade ends the overlay is invisible even before it is
    // removed.
    overlay->setOpacity(0);
    view.layer().addSublayer(overlay);
    auto fade = BasicAnimation::make("opacity");
    fade->fromValue = 1.0;
    fade->toValue = 0.0;
    fade->duration = duration;
    // A weak pointer, because the closure is held by the overlay's own animation. If the overlay
    // is already gone, only the completion runs.
    std::weak_ptr<Layer> weakOverlay = overlay;
    fade->didStop = [weakOverlay, completion = std::move(completion)](bool finished) {
        if (auto layer = weakOverlay.lock())
            layer->removeFromSuperlayer();
        if (completion)
            MainQueue::async([completion, finished] { completion(finished); });
    };
    overlay->addAnimation(fade, "opacity");
    // `window` is non-null here, since a non-empty picture is taken only when the view has a
    // window.
    window->startAnimationTicks();
}

} // namespace kit
