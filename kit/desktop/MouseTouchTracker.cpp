/*
 * Keeps at most one touch open and reports each phase to the input target; the last point is kept
 * so that a cancel reports where the touch was.
 */
#include "kit/desktop/MouseTouchTracker.h"

namespace kit::desktop {

void MouseTouchTracker::pressed(Point location)
{
    // A press while a touch is still open first cancels it, so the target never sees two begins in
    // a row.
    cancel();
    tracking_ = true;
    last_ = location;
    target_.touch(TouchPhase::began, location);
}

void MouseTouchTracker::moved(Point location, bool insideWindow)
{
    if (!tracking_)
        return;
    if (!insideWindow) {
        cancel();
        return;
    }
    if (location == last_)
        return;
    last_ = location;
    target_.touch(TouchPhase::moved, location);
}

void MouseTouchTracker::released(Point location, bool insideWindow)
{
    if (!tracking_)
        return;
    if (!insideWindow) {
        cancel();
        return;
    }
    tracking_ = false;
    target_.touch(TouchPhase::ended, location);
}

void MouseTouchTracker::cancel()
{
    if (!tracking_)
        return;
    tracking_ = false;
    target_.touch(TouchPhase::cancelled, last_);
}

void MouseTouchTracker::secondaryPressed(Point location)
{
    cancel();
    target_.contextMenu(location);
}

} // namespace kit::desktop
