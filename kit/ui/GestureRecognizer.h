#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/ui/TargetAction.h"
#include "kit/ui/Touch.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit {

// Watches the touches of the view it is attached to (and of that view's subviews) before the view does,
// and reports a gesture to its actions as it moves through its states. Once a gesture is recognized the
// touch is taken from the view (`cancelsTouchesInView`), and the other recognizers of the touch fail.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { possible, began, changed, ended, cancelled, failed };
    static constexpr State recognized = State::ended;

    GestureRecognizer();
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // `target->*action` runs at each state change, with or without the recognizer; the target is held weakly.
    template <class T, class Action>
    void addTarget(T* target, Action action)
    {
        addAction(detail::bindAction<GestureRecognizer>(detail::weakTarget(target), action));
    }
    template <class T, class Action>
    void addTarget(const std::shared_ptr<T>& target, Action action)
    {
        addTarget(target.get(), action);
    }
    void addAction(std::function<void(GestureRecognizer&)> action);

    State state() const { return state_; }
    View* view() const;
    bool isEnabled() const { return enabled_; }
    // Disabling cancels a gesture in progress.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // While the gesture is still possible, the touched view does not hear that the touch began; it hears
    // it once the gesture fails (and never, when the gesture is recognized and takes the touch).
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }
    // Two recognizers that both say so go on side by side when either recognizes (a long press that
    // opens a menu and the lift of a drag); any other recognizer still fails.
    bool recognizesSimultaneously() const { return recognizesSimultaneously_; }
    void setRecognizesSimultaneously(bool simultaneous) { recognizesSimultaneously_ = simultaneous; }

    // Where the touch is (the last place it was seen when it has ended), in a view (nullptr: the window).
    Point locationIn(const View* view) const;
    int numberOfTouches() const { return touch_ ? 1 : 0; }

    virtual std::string typeName() const { return "GestureRecognizer"; }

protected:
    // What subclasses refine; a touch reaches them only while the gesture is still possible or under way.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);
    // Back to possible when the touch is over; subclasses clear their own state.
    virtual void reset() {}

    void setState(State state);
    const Touch* touch() const { return touch_.get(); }

private:
    friend class TouchDispatcher;
    friend class View;

    bool isActive() const;
    bool isFinished() const;
    void attach(View* view);
    void receive(const std::shared_ptr<Touch>& touch);
    void touchSequenceEnded();
    void sendActions();

    std::weak_ptr<Responder> view_;
    State state_ = State::possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    bool recognizesSimultaneously_ = false;
    std::shared_ptr<Touch> touch_;
    Point lastLocation_;
    std::vector<std::function<void(GestureRecognizer&)>> actions_;
};

} // namespace kit
