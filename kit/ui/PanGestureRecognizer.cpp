/*
 * Tracks a pan by keeping the touch-down point in window coordinates. The translation is the
 * current location minus that point, converted into a view when one is given. Setting a
 * translation moves the stored start, not the touch.
 */
#include "kit/ui/PanGestureRecognizer.h"

#include "kit/ui/View.h"

#include <cmath>

namespace kit {

PanGestureRecognizer::PanGestureRecognizer() = default;

Point PanGestureRecognizer::translationIn(const View* view) const
{
    Point current = locationIn(nullptr);
    if (!view)
        return current - start_;
    // Both points are converted into the view before subtracting, so the travel is measured in
    // that view's own coordinates.
    return view->convertPointFrom(current, nullptr) - view->convertPointFrom(start_, nullptr);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view)
{
    Point current = locationIn(nullptr);
    if (!view) {
        start_ = current - translation;
        return;
    }
    // Works back from the wanted translation: a current point at 100,50 in the view with a
    // translation of 30,0 puts the start at 70,50 in the view, which is then stored in window
    // coordinates.
    Point startInView = view->convertPointFrom(current, nullptr) - translation;
    start_ = view->convertPointTo(startInView, nullptr);
}

void PanGestureRecognizer::touchesBegan(const Touch& touch) { start_ = touch.locationIn(nullptr); }

void PanGestureRecognizer::touchesMoved(const Touch& touch)
{
    if (state() == State::began || state() == State::changed) {
        setState(State::changed);
        return;
    }
    Point moved = touch.locationIn(nullptr) - start_;
    // The distance is measured in a straight line, so a move of 6,8 is exactly 10 and begins the
    // pan. Shorter moves leave the state unchanged.
    if (std::hypot(moved.x, moved.y) >= hysteresis)
        setState(State::began);
}

void PanGestureRecognizer::touchesEnded(const Touch& touch)
{
    // A touch that ends before the pan began is left to the base class.
    if (state() == State::began || state() == State::changed)
        setState(State::ended);
    else
        GestureRecognizer::touchesEnded(touch);
}

} // namespace kit
