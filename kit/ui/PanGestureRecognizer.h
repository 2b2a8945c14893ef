#pragma once

#include "kit/ui/GestureRecognizer.h"

namespace kit {

// A touch that moves far enough begins the gesture; every later movement is a change. The translation is
// the travel since touch-down (or since it was last set), in a view's coordinates.
class PanGestureRecognizer : public GestureRecognizer {
public:
    PanGestureRecognizer();

    Point translationIn(const View* view) const; // nullptr: the window
    void setTranslation(Point translation, const View* view);

    std::string typeName() const override { return "PanGestureRecognizer"; }

    // How far a touch moves before a pan begins.
    static constexpr double hysteresis = 10;

protected:
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

private:
    Point start_; // in the window
};

} // namespace kit
