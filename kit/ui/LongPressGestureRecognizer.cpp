/*
 * Recognizes a touch held still. Touch-down records the start point and arms a one-shot timer that
 * begins the gesture. Moving past the allowance before that fails it. Ending, reset and
 * destruction all invalidate the timer.
 */
#include "kit/ui/LongPressGestureRecognizer.h"

#include "kit/foundation/Timer.h"

#include <cmath>

namespace kit {

LongPressGestureRecognizer::LongPressGestureRecognizer() = default;

LongPressGestureRecognizer::~LongPressGestureRecognizer() { stopWaiting(); }

void LongPressGestureRecognizer::touchesBegan(const Touch& touch)
{
    start_ = touch.locationIn(nullptr);
    if (minimumPressDuration_ <= 0) {
        setState(State::began);
        return;
    }
    // The timer captures the recognizer only weakly, so it does not keep it alive. It begins the
    // gesture only if the recognizer is still possible and a touch is down.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = Timer::scheduledTimer(minimumPressDuration_, false, [weak](Timer&) {
        auto self = weak.lock();
        if (self && self->state() == State::possible && self->numberOfTouches() > 0)
            static_cast<LongPressGestureRecognizer&>(*self).setState(State::began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const Touch& touch)
{
    if (state() == State::began || state() == State::changed) {
        setState(State::changed);
        return;
    }
    // Distance is measured from the touch-down point. A move of (6, 8) is 10 points, which does
    // not exceed the default allowance of 10, so the recognizer keeps waiting.
    Point moved = touch.locationIn(nullptr) - start_;
    if (std::hypot(moved.x, moved.y) > allowableMovement_) {
        stopWaiting();
        setState(State::failed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const Touch& touch)
{
    stopWaiting();
    if (state() == State::began || state() == State::changed)
        setState(State::ended);
    else
        GestureRecognizer::touchesEnded(touch);
}

void LongPressGestureRecognizer::reset() { stopWaiting(); }

void LongPressGestureRecognizer::stopWaiting()
{
    if (timer_)
        timer_->invalidate();
    timer_ = nullptr;
}

} // namespace kit
