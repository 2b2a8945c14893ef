/*
 * Scrubs a group of property changes instead of running them freely. Animation blocks run inside a
 * transaction whose `Capture` records each layer change as from and to values, and each custom
 * step as a function of progress. `show` maps a fraction through the timing curve and pins every
 * recorded change there with a frozen layer animation. Running moves the fraction on from a
 * 60-per-second timer until it reaches 1. `finish` removes the frozen animations and runs the
 * completions. Blocks wait until the animator is active. `stopAnimation(false)` parks it in the
 * stopped state for `finishAnimation`, and `stopAnimation(true)` writes the shown values into the
 * model and returns it to inactive.
 */
#include "kit/ui/PropertyAnimator.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Timer.h"
#include "kit/graphics/Layer.h"
#include "kit/ui/ViewLayer.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cstdio>

namespace kit {

// Records what the animation blocks change instead of animating it.
class PropertyAnimator::Capture final : public detail::AnimationTransaction {
public:
    // Lives only for one `runPendingBlocks` pass and writes into that animator's lists.
    explicit Capture(PropertyAnimator& animator) : animator_(animator) {}
    void animate(Layer& layer, const std::string& keyPath, const AnimationValue& from, const AnimationValue& to) override
    {
        // Layers are held weakly; a layer that has since gone is skipped when the changes are
        // shown or cleared.
        animator_.layerChanges_.push_back({layer.weak_from_this(), keyPath, from, to});
    }
    void animateCustom(std::function<void(double)> apply) override
    {
        animator_.customChanges_.push_back(std::move(apply));
    }

private:
    PropertyAnimator& animator_;
};

std::shared_ptr<PropertyAnimator> PropertyAnimator::make(double duration, AnimationCurve curve,
                                                         std::function<void()> animations)
{
    auto animator = std::make_shared<PropertyAnimator>(duration, curve);
    if (animations)
        animator->addAnimations(std::move(animations));
    return animator;
}

// A duration of zero or less becomes 0.25. The key prefix holds the animator's address, so two
// animators changing the same property on one layer keep separate frozen animations.
PropertyAnimator::PropertyAnimator(double duration, AnimationCurve curve)
    : duration_(duration > 0 ? duration : 0.25), timing_(timingFunction(curve))
{
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "animator-%p-", static_cast<void*>(this));
    keyPrefix_ = prefix;
}

// The timer's callback holds only a weak pointer, but stopping it here ends the repeats.
PropertyAnimator::~PropertyAnimator() { stopTimer(); }

// While inactive or stopped, blocks wait; while active, they run at once and are shown at the
// current fraction.
void PropertyAnimator::addAnimations(std::function<void()> animations)
{
    if (!animations)
        return;
    pendingBlocks_.push_back(std::move(animations));
    if (state_ == State::active)
        runPendingBlocks();
}

// Completions run once, in the order added, from `finish`; each receives the position the animator
// finished at.
void PropertyAnimator::addCompletion(std::function<void(Position)> completion)
{
    completions_.push_back(std::move(completion));
}

void PropertyAnimator::activate()
{
    if (state_ == State::active)
        return;
    state_ = State::active;
    runPendingBlocks();
}

void PropertyAnimator::runPendingBlocks()
{
    // The list is moved out before the blocks run. A block that adds more animations while the
    // animator is active then runs only those in a nested pass. The clear leaves the moved-from
    // vector in a known empty state.
    auto blocks = std::move(pendingBlocks_);
    pendingBlocks_.clear();
    Capture capture(*this);
    detail::TransactionScope scope(&capture);
    for (const auto& block : blocks)
        block();
    // Newly recorded changes appear at once at the fraction already reached.
    show(fraction_);
}

// Each change is shown at the fraction by a frozen layer animation (speed 0, its time fixed).
void PropertyAnimator::show(double fraction)
{
    // With duration 1 and speed 0, a layer animation stays frozen at its time offset, so the
    // offset picks the point to show. If the curve maps 0.5 to 0.3, each property sits 30% of the
    // way from its from value to its to value. Fill mode `both` and no removal keep it there, and
    // reusing the same key replaces the one shown before.
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    double progress = timing_.evaluate(fraction_);
    for (const auto& change : layerChanges_) {
        auto layer = change.layer.lock();
        if (!layer)
            continue;
        auto animation = BasicAnimation::make(change.keyPath);
        animation->fromValue = change.from;
        animation->toValue = change.to;
        animation->duration = 1;
        animation->speed = 0;
        animation->timeOffset = progress;
        animation->fillMode = FillMode::both;
        animation->removedOnCompletion = false;
        layer->addAnimation(animation, keyPrefix_ + change.keyPath);
    }
    for (const auto& apply : customChanges_)
        apply(progress);
}

void PropertyAnimator::setFractionComplete(double fraction)
{
    activate();
    // A running timer would overwrite the fraction just set, so the animator is paused first.
    if (running_)
        pauseAnimation();
    show(fraction);
}

// Running resumes from the fraction already shown; the timer holds only a weak pointer to the
// animator.
void PropertyAnimator::startAnimation()
{
    activate();
    if (running_)
        return;
    running_ = true;
    runStartTime_ = Clock::current().mediaTime();
    runStartFraction_ = fraction_;
    std::weak_ptr<PropertyAnimator> weak = weak_from_this();
    timer_ = Timer::scheduledTimer(1.0 / 60, true, [weak](Timer&) {
        if (auto self = weak.lock())
            self->tick();
    });
}

void PropertyAnimator::tick()
{
    double elapsed = Clock::current().mediaTime() - runStartTime_;
    // Counts from where the run started. For example, a start at 0.4 with duration 2 reaches 0.65
    // after 0.5 elapsed.
    double fraction = runStartFraction_ + elapsed / duration_;
    if (fraction >= 1) {
        show(1);
        finish(Position::end);
        return;
    }
    show(fraction);
}

void PropertyAnimator::pauseAnimation()
{
    // The fraction already shown stays on screen.
    activate();
    running_ = false;
    stopTimer();
}

void PropertyAnimator::stopTimer()
{
    if (timer_)
        timer_->invalidate();
    timer_ = nullptr;
}

// Ignored unless active. Stopping without finishing leaves the frozen animations in place and
// waits for `finishAnimation`.
void PropertyAnimator::stopAnimation(bool withoutFinishing)
{
    if (state_ != State::active)
        return;
    running_ = false;
    stopTimer();
    if (!withoutFinishing) {
        state_ = State::stopped;
        return;
    }
    // The shown values are read while the frozen animations are still installed; they are removed
    // only afterwards, so the properties keep their place.
    keepShownValues();
    clearLayerAnimations();
    layerChanges_.clear();
    customChanges_.clear();
    pendingBlocks_.clear();
    fraction_ = 0;
    state_ = State::inactive;
}

namespace {

// Makes what is shown the model value, for the properties that view changes animate; a view's layer is
// set through its view, so that the view follows (auto layout sees a frame set by hand).
void setModelValue(Layer& layer, const std::string& keyPath, const AnimationValue& value)
{
    // Key paths other than the six handled here, or values of another type, are left as they are.
    // Setting them inside `performWithoutAnimation` keeps the change from starting an animation of
    // its own.
    auto* viewLayer = dynamic_cast<ViewLayer*>(&layer);
    View* view = viewLayer ? viewLayer->view() : nullptr;
    View::performWithoutAnimation([&] {
        if (keyPath == "opacity" && std::holds_alternative<double>(value))
            view ? view->setAlpha(std::get<double>(value)) : layer.setOpacity(std::get<double>(value));
        else if (keyPath == "cornerRadius" && std::holds_alternative<double>(value))
            view ? view->setCornerRadius(std::get<double>(value)) : layer.setCornerRadius(std::get<double>(value));
        else if (keyPath == "position" && std::holds_alternative<Point>(value))
            view ? view->setCenter(std::get<Point>(value)) : layer.setPosition(std::get<Point>(value));
        else if (keyPath == "bounds" && std::holds_alternative<Rect>(value))
            view ? view->setBounds(std::get<Rect>(value)) : layer.setBounds(std::get<Rect>(value));
        else if (keyPath == "transform" && std::holds_alternative<AffineTransform>(value))
            view ? view->setTransform(std::get<AffineTransform>(value))
                 : layer.setTransform(std::get<AffineTransform>(value));
        else if (keyPath == "backgroundColor" && std::holds_alternative<Color>(value))
            view ? view->setBackgroundColor(std::get<Color>(value))
                 : layer.setBackgroundColor(std::get<Color>(value));
    });
}

} // namespace

// Reads each layer's presentation value at the current media time, the value the frozen animation
// is showing.
void PropertyAnimator::keepShownValues()
{
    double now = Clock::current().mediaTime();
    for (const auto& change : layerChanges_) {
        auto layer = change.layer.lock();
        if (!layer)
            continue;
        if (auto shown = layer->presentationValue(change.keyPath, now))
            setModelValue(*layer, change.keyPath, *shown);
    }
}

void PropertyAnimator::finishAnimation(Position position)
{
    // Only a stopped animator can be finished this way; running to the end finishes through
    // `tick`.
    if (state_ != State::stopped)
        return;
    finish(position);
}

void PropertyAnimator::clearLayerAnimations()
{
    for (const auto& change : layerChanges_) {
        if (auto layer = change.layer.lock())
            layer->removeAnimationForKey(keyPrefix_ + change.keyPath);
    }
}

void PropertyAnimator::finish(Position position)
{
    // A completion may release the last owner of the animator, so it is kept alive until this call
    // returns.
    auto keepAlive = shared_from_this();
    running_ = false;
    stopTimer();
    // Custom steps are brought to their end only when finishing at the end; at the start or the
    // current point they stay as last shown.
    if (position == Position::end) {
        for (const auto& apply : customChanges_)
            apply(1);
    }
    clearLayerAnimations();
    layerChanges_.clear();
    customChanges_.clear();
    fraction_ = 0;
    state_ = State::inactive;
    // The completions are copied and cleared before any runs, so one added by a completion waits
    // for the next finish.
    auto completions = completions_;
    completions_.clear();
    for (const auto& completion : completions)
        completion(position);
}

} // namespace kit
