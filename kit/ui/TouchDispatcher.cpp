/*
 * Keeps at most one touch and its event, in a single shared instance. Each phase passes through
 * deliver, which updates the touch, hands it to the recognizers and then to the hit view, unless a
 * handler replaced the touch in between. Three flags track the view's side: whether it received
 * began, whether a recognizer cancelled its touch, and whether began is held back for a delaying
 * recognizer. Recognizer callbacks change these flags mid-sequence. lastTap_ carries the ended
 * touch's time, place, count and window into the next touchBegan for tap counting.
 */
#include "kit/ui/TouchDispatcher.h"

#include "kit/foundation/Clock.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// The enabled recognizers of the view and of its ancestors, nearest first.
std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(View* view)
{
    std::vector<std::shared_ptr<GestureRecognizer>> found;
    // Walking up from the hit view puts the view's own recognizers ahead of its ancestors', and
    // deliverToRecognizers keeps that order.
    for (View* v = view; v; v = v->superviewPointer()) {
        for (const auto& recognizer : v->gestureRecognizers()) {
            // Recognizers disabled when the touch begins are never added, even if they are enabled
            // while it lasts.
            if (recognizer->isEnabled())
                found.push_back(recognizer);
        }
    }
    return found;
}

} // namespace

TouchDispatcher& TouchDispatcher::shared()
{
    // A function-local static, created on first use and shared by every window.
    static TouchDispatcher dispatcher;
    return dispatcher;
}

View* TouchDispatcher::touchedView() const
{
    // After a recognizer cancels the view's touch, no view is reported even though the touch is
    // still down.
    if (!touch_ || viewTouchCancelled_)
        return nullptr;
    return touch_->view();
}

// Taps count on as the platform counts them: the next one soon after the last ended, close to it.
int TouchDispatcher::tapCountOfTouchAt(const Window& window, Point location) const
{
    constexpr double multipleTapInterval = 0.4;
    constexpr double multipleTapDistance = 8;
    // Example: the last tap ended at 10.0 at (100, 100) with count 1. A press at 10.3 at (104,
    // 103) is 5 away, so its count is 2; the same press at 10.5 gets 1.
    bool soon = Clock::current().mediaTime() - lastTap_.time <= multipleTapInterval;
    bool close = std::hypot(location.x - lastTap_.location.x, location.y - lastTap_.location.y) <= multipleTapDistance;
    // A tapCount of 0 marks the empty lastTap_ left by a cancel or reset, so the next touch starts
    // from 1.
    return lastTap_.window == &window && lastTap_.tapCount > 0 && soon && close ? lastTap_.tapCount + 1 : 1;
}

void TouchDispatcher::touchBegan(Window& window, Point location)
{
    // Cancelling also clears lastTap_, so a touch that replaces an unfinished one always counts 1.
    if (touch_)
        touchCancelled();
    // Layout runs before hit testing, so frames are current when the touch picks its view.
    window.layoutWindow();
    touch_ = std::make_shared<Touch>();
    event_ = std::make_shared<Event>();
    event_->touches_ = {touch_};
    touch_->window_ = window.weak_from_this();
    touch_->location_ = touch_->previousLocation_ = location;
    touch_->tapCount_ = tapCountOfTouchAt(window, location);
    viewReceivedBegan_ = false;
    viewTouchCancelled_ = false;
    viewBeganHeld_ = false;
    // With no hit, the touch has no view and no recognizers, and deliverToView returns at once for
    // each phase.
    if (View* hit = window.hitTest(location, event_.get())) {
        touch_->view_ = hit->weak_from_this();
        touch_->recognizers_ = recognizersFor(hit);
    }
    deliver(TouchPhase::began, location);
}

void TouchDispatcher::touchMoved(Point location)
{
    if (touch_)
        deliver(TouchPhase::moved, location);
}

void TouchDispatcher::touchEnded(Point location)
{
    if (!touch_)
        return;
    // The tap is recorded before delivery; if the window is already gone, its null pointer never
    // matches the next touch's window.
    lastTap_ = {Clock::current().mediaTime(), location, touch_->tapCount_, touch_->window()};
    deliver(TouchPhase::ended, location);
    finishSequence();
}

void TouchDispatcher::touchCancelled()
{
    // Cleared even without a touch, so no tap count carries over a cancellation.
    lastTap_ = {};
    if (!touch_)
        return;
    deliver(TouchPhase::cancelled, touch_->location_);
    finishSequence();
}

void TouchDispatcher::reset()
{
    // A touch still down holds its recognizers and each holds the touch: letting go of them ends both.
    if (touch_)
        touch_->recognizers_.clear();
    touch_ = nullptr;
    event_ = nullptr;
    lastTap_ = {};
}

void TouchDispatcher::deliver(TouchPhase phase, Point location)
{
    // Local copies keep the touch and event alive if a handler begins a new touch or resets; the
    // view then doesn't get this phase of the old one.
    auto touch = touch_;
    auto event = event_;
    // A touch that has just begun has no earlier position, so both locations are the same.
    touch->previousLocation_ = phase == TouchPhase::began ? location : touch->location_;
    touch->location_ = location;
    touch->phase_ = phase;
    touch->timestamp_ = event->timestamp_ = Clock::current().mediaTime();
    deliverToRecognizers(phase);
    if (touch_ == touch)
        deliverToView(phase);
}

void TouchDispatcher::deliverToRecognizers(TouchPhase phase)
{
    auto touch = touch_;
    // The loop runs over a copy of the list and stops once the touch is replaced. Recognizers
    // without a view are skipped, and after began only active ones see further phases.
    for (const auto& recognizer : std::vector(touch->recognizers_)) {
        if (touch_ != touch)
            return;
        if (recognizer->view() && (phase == TouchPhase::began || recognizer->isActive()))
            recognizer->receive(touch);
    }
}

void TouchDispatcher::deliverToView(TouchPhase phase)
{
    // A view whose touch was cancelled hears nothing more for this sequence.
    if (viewTouchCancelled_)
        return;
    auto view = touch_->view_.lock();
    if (!view)
        return;
    if (phase == TouchPhase::began && isBeganStillDelayed()) {
        viewBeganHeld_ = true;
        return;
    }
    if (viewBeganHeld_) {
        // A cancel while began is held sends nothing, because the view never heard of the touch.
        if (phase == TouchPhase::cancelled) {
            viewBeganHeld_ = false; // the view never heard of the touch
            return;
        }
        // Moves stay held while a delaying recognizer is undecided, but an ended releases the held
        // began first, so the view sees began before ended.
        if (phase != TouchPhase::ended && isBeganStillDelayed())
            return;
        deliverHeldBegan();
    }
    TouchSet touches{touch_};
    switch (phase) {
    case TouchPhase::began:
        // Marked before the call, so a cancellation triggered inside touchesBegan still sends the
        // view touchesCancelled.
        viewReceivedBegan_ = true;
        view->touchesBegan(touches, event_.get());
        break;
    case TouchPhase::moved:
    case TouchPhase::stationary:
        view->touchesMoved(touches, event_.get());
        break;
    case TouchPhase::ended:
        view->touchesEnded(touches, event_.get());
        break;
    case TouchPhase::cancelled:
        view->touchesCancelled(touches, event_.get());
        break;
    }
}

void TouchDispatcher::finishSequence()
{
    // touch_ is cleared before the recognizers are told, so a recognition reported from
    // touchSequenceEnded finds no touch and does nothing.
    auto touch = touch_;
    touch_ = nullptr;
    event_ = nullptr;
    if (!touch)
        return;
    for (const auto& recognizer : touch->recognizers_)
        recognizer->touchSequenceEnded();
}

void TouchDispatcher::recognizerDidRecognize(GestureRecognizer& recognizer)
{
    if (!touch_)
        return;
    // Iterates a copy, because setState can call back in. Others still possible fail, unless both
    // sides recognize simultaneously.
    for (const auto& other : std::vector(touch_->recognizers_)) {
        bool sideBySide = recognizer.recognizesSimultaneously() && other->recognizesSimultaneously();
        if (other.get() != &recognizer && other->state() == GestureRecognizer::State::possible && !sideBySide)
            other->setState(GestureRecognizer::State::failed);
    }
    if (recognizer.cancelsTouchesInView())
        cancelViewTouch();
}

bool TouchDispatcher::isBeganStillDelayed() const
{
    if (!touch_)
        return false;
    // Only a delaying recognizer that still has a view and is still possible holds began back.
    return std::any_of(touch_->recognizers_.begin(), touch_->recognizers_.end(), [](const auto& recognizer) {
        return recognizer->delaysTouchesBegan() && recognizer->view() &&
               recognizer->state() == GestureRecognizer::State::possible;
    });
}

void TouchDispatcher::deliverHeldBegan()
{
    // Cleared before the call, so a reentrant delivery doesn't send began twice.
    viewBeganHeld_ = false;
    auto view = touch_->view_.lock();
    if (!view)
        return;
    viewReceivedBegan_ = true;
    // The stored phase may already be moved or ended, so the view is shown began for this call and
    // the phase is restored afterwards, if the touch still exists.
    TouchPhase phase = touch_->phase_;
    touch_->phase_ = TouchPhase::began;
    view->touchesBegan({touch_}, event_.get());
    if (touch_)
        touch_->phase_ = phase;
}

void TouchDispatcher::recognizerDidFail(GestureRecognizer&)
{
    if (!touch_ || !viewBeganHeld_ || viewTouchCancelled_ || isBeganStillDelayed())
        return;
    // If a recognizer that cancels the view's touch has begun, changed or ended, the held began is
    // not released.
    bool taken = std::any_of(touch_->recognizers_.begin(), touch_->recognizers_.end(), [](const auto& recognizer) {
        auto state = recognizer->state();
        return recognizer->cancelsTouchesInView() && (state == GestureRecognizer::State::began ||
                                                      state == GestureRecognizer::State::changed ||
                                                      state == GestureRecognizer::State::ended);
    });
    if (!taken)
        deliverHeldBegan();
}

void TouchDispatcher::cancelViewTouch()
{
    // A held began is dropped for good: cancelling means the view never gets it.
    viewBeganHeld_ = false;
    if (viewTouchCancelled_)
        return;
    viewTouchCancelled_ = true;
    // A view that never received began gets no cancelled either.
    if (!viewReceivedBegan_)
        return;
    if (auto view = touch_->view_.lock()) {
        // The phase is shown as cancelled only for this call; the touch keeps its real phase for
        // its recognizers.
        TouchPhase phase = touch_->phase_;
        touch_->phase_ = TouchPhase::cancelled;
        view->touchesCancelled({touch_}, event_.get());
        touch_->phase_ = phase;
    }
}

} // namespace kit
