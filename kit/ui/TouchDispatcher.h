#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/ui/Forward.h"
#include "kit/ui/Touch.h"

#include <memory>

namespace kit {

class GestureRecognizer;

// Delivers the one touch of the desktop's mouse or of a test's script. A touch goes to the view that hit
// testing finds where it begins, and keeps going there; the gesture recognizers of that view and of its
// ancestors see each phase first. Locations are in the window's coordinates.
class TouchDispatcher {
public:
    static TouchDispatcher& shared();

    // A touch that is still down is cancelled first.
    void touchBegan(Window& window, Point location);
    void touchMoved(Point location);
    void touchEnded(Point location);
    void touchCancelled();

    bool isTouching() const { return touch_ != nullptr; }
    const std::shared_ptr<Touch>& currentTouch() const { return touch_; }
    // The view the current touch was delivered to, if it has one and still gets it.
    View* touchedView() const;

    // Forgets the touch without telling anyone (between tests).
    void reset();

private:
    friend class GestureRecognizer;

    TouchDispatcher() = default;
    void deliver(TouchPhase phase, Point location);
    void deliverToRecognizers(TouchPhase phase);
    void deliverToView(TouchPhase phase);
    void finishSequence();
    // A recognizer of the touch recognized its gesture: the others fail, and the view may lose the touch.
    void recognizerDidRecognize(GestureRecognizer& recognizer);
    // A recognizer of the touch failed: a began held back for it may now reach the view.
    void recognizerDidFail(GestureRecognizer& recognizer);
    bool isBeganStillDelayed() const;
    void deliverHeldBegan();
    void cancelViewTouch();

    // The last touch that ended, for counting the taps of the next.
    struct EndedTap {
        double time = 0;
        Point location;
        int tapCount = 0;
        const Window* window = nullptr;
    };
    int tapCountOfTouchAt(const Window& window, Point location) const;

    std::shared_ptr<Touch> touch_;
    std::shared_ptr<Event> event_;
    EndedTap lastTap_;
    bool viewReceivedBegan_ = false;
    bool viewTouchCancelled_ = false;
    bool viewBeganHeld_ = false;
};

} // namespace kit
