/*
 * Runs a recognizer's state machine. The touch dispatcher feeds each touch to receive, which
 * routes it by phase to the overridable handlers. Subclasses move the state with setState, which
 * tells the dispatcher when the gesture is recognized or fails, and runs the actions on other
 * changes. When the sequence is over, touchSequenceEnded cancels an unfinished gesture and returns
 * to possible.
 */
#include "kit/ui/GestureRecognizer.h"

#include "kit/ui/TouchDispatcher.h"
#include "kit/ui/View.h"

namespace kit {

GestureRecognizer::GestureRecognizer() = default;

GestureRecognizer::~GestureRecognizer() = default;

// The view is held weakly, so this returns null once the view is gone.
View* GestureRecognizer::view() const { return static_cast<View*>(view_.lock().get()); }

void GestureRecognizer::attach(View* view)
{
    view_ = view ? view->weak_from_this() : std::weak_ptr<Responder>();
}

void GestureRecognizer::addAction(std::function<void(GestureRecognizer&)> action)
{
    if (action)
        actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled_ && (state_ == State::began || state_ == State::changed))
        setState(State::cancelled);
}

Point GestureRecognizer::locationIn(const View* view) const
{
    if (touch_)
        return touch_->locationIn(view);
    return view ? view->convertPointFrom(lastLocation_, nullptr) : lastLocation_;
}

bool GestureRecognizer::isActive() const
{
    return state_ == State::possible || state_ == State::began || state_ == State::changed;
}

bool GestureRecognizer::isFinished() const
{
    return state_ == State::ended || state_ == State::cancelled || state_ == State::failed;
}

void GestureRecognizer::receive(const std::shared_ptr<Touch>& touch)
{
    // Holds a reference so that a handler or action that drops the last owner cannot destroy the
    // recognizer mid-call.
    auto keepAlive = shared_from_this();
    touch_ = touch;
    lastLocation_ = touch->locationIn(nullptr);
    switch (touch->phase()) {
    case TouchPhase::began:
        touchesBegan(*touch);
        break;
    case TouchPhase::moved:
    case TouchPhase::stationary:
        touchesMoved(*touch);
        break;
    case TouchPhase::ended:
        touchesEnded(*touch);
        break;
    case TouchPhase::cancelled:
        touchesCancelled(*touch);
        break;
    }
}

void GestureRecognizer::touchesBegan(const Touch&) {}

void GestureRecognizer::touchesMoved(const Touch&) {}

void GestureRecognizer::touchesEnded(const Touch&)
{
    if (state_ == State::possible)
        setState(State::failed);
}

void GestureRecognizer::touchesCancelled(const Touch&)
{
    if (state_ == State::began || state_ == State::changed)
        setState(State::cancelled);
    else if (state_ == State::possible)
        setState(State::failed);
}

void GestureRecognizer::setState(State state)
{
    // A finished gesture leaves its end state only through the reset to possible; after ended, a
    // cancelled is ignored.
    if (isFinished() && state != State::possible)
        return;
    auto keepAlive = shared_from_this();
    // Only a jump from possible to began or ended counts as recognition; changed after began does
    // not.
    bool recognizes = state_ == State::possible && (state == State::began || state == State::ended);
    state_ = state;
    if (recognizes)
        TouchDispatcher::shared().recognizerDidRecognize(*this);
    if (state == State::failed)
        TouchDispatcher::shared().recognizerDidFail(*this);
    if (state != State::failed && state != State::possible)
        sendActions();
}

void GestureRecognizer::sendActions()
{
    // Iterates a copy, so an action may add actions without invalidating the loop.
    for (const auto& action : std::vector(actions_))
        action(*this);
}

void GestureRecognizer::touchSequenceEnded()
{
    auto keepAlive = shared_from_this();
    if (state_ == State::began || state_ == State::changed)
        setState(State::cancelled);
    // The location is saved before the touch is dropped, so locationIn still answers afterwards.
    if (touch_)
        lastLocation_ = touch_->locationIn(nullptr);
    touch_ = nullptr;
    state_ = State::possible;
    reset();
}

} // namespace kit
