#pragma once

#include "kit/desktop/InputTarget.h"

namespace kit::desktop {

// Turns the left mouse button into the one touch: press begins it, dragging moves it, release ends it.
// The right button asks for the context menu where it is pressed, as a long press does on a phone.
// Leaving the window, losing the grab or the window losing focus cancels it; after a cancel the rest of
// that drag is ignored until the next press.
class MouseTouchTracker {
public:
    explicit MouseTouchTracker(InputTarget& target) : target_(target) {}

    void pressed(Point location);
    void moved(Point location, bool insideWindow);
    void released(Point location, bool insideWindow);
    void cancel();
    // The secondary button: a touch under way is cancelled, then the context menu opens.
    void secondaryPressed(Point location);
    bool isTracking() const { return tracking_; }

private:
    InputTarget& target_;
    bool tracking_ = false;
    Point last_;
};

} // namespace kit::desktop
