#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/ui/Forward.h"
#include "kit/ui/Responder.h"

#include <memory>
#include <vector>

namespace kit {

class GestureRecognizer;

enum class TouchPhase { began, moved, stationary, ended, cancelled };

// One finger on the screen (on the desktop: the mouse with its button down). It keeps the view it began
// in for its whole life, wherever it moves.
class Touch {
public:
    TouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    // 2 for the second of two quick taps in one place (a double click), and so on.
    int tapCount() const { return tapCount_; }
    View* view() const;
    Window* window() const;
    Point locationIn(const View* view) const;         // nullptr: the window
    Point previousLocationIn(const View* view) const; // nullptr: the window
    // The recognizers that see this touch: those of its view and of the view's ancestors.
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

private:
    friend class TouchDispatcher;

    TouchPhase phase_ = TouchPhase::began;
    double timestamp_ = 0;
    int tapCount_ = 1;
    Point location_;         // in the window
    Point previousLocation_; // in the window
    std::weak_ptr<Responder> view_;
    std::weak_ptr<Responder> window_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

// The event a touch belongs to; there is one touch per event.
class Event {
public:
    enum class Type { touches };
    Type type() const { return Type::touches; }
    double timestamp() const { return timestamp_; }
    const TouchSet& allTouches() const { return touches_; }

private:
    friend class TouchDispatcher;
    double timestamp_ = 0;
    TouchSet touches_;
};

} // namespace kit
