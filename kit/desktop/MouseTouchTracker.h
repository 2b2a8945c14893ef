#pragma once

#include "kit/desktop/InputTarget.h"

namespace kit::desktop {

// Turns the left mouse button into the one touch: press begins it, dragging moves it, release ends it.
// Leaving the window, losing the grab or the window losing focus cancels it; after a cancel the rest of
// that drag is ignored until the next press.
class MouseTouchTracker {
public:
    explicit MouseTouchTracker(InputTarget& target) : target_(target) {}

    void pressed(Point location);
    void moved(Point location, bool insideWindow);
    void released(Point location, bool insideWindow);
    void cancel();
    bool isTracking() const { return tracking_; }

private:
    InputTarget& target_;
    bool tracking_ = false;
    Point last_;
};

} // namespace kit::desktop
