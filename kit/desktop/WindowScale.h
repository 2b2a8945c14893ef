#pragma once

#include "kit/graphics/Geometry.h"

namespace kit::desktop {

// How a real window shows a kit window of a fixed size in points: one point per logical pixel where the
// screen has the room, else the largest smaller scale at which the whole window fits. The kit window keeps
// its size and its layout; only the drawing and the input's coordinates follow the scale.
class WindowScale {
public:
    WindowScale() = default;

    // The largest scale, at most 1, at which `points` fit in `room` (logical pixels). Scales go in steps
    // of 1/200, so that a window of whole multiples of 5 points stays whole pixels on both sides. A room
    // with no size (no screen yet) leaves the scale at 1.
    static WindowScale fitting(Size points, Size room);

    // Logical pixels per point.
    double factor() const { return factor_; }
    // The window's size in logical pixels, rounded to whole pixels.
    Size pixelSize(Size points) const;
    Point pointAt(Point pixel) const { return {pixel.x / factor_, pixel.y / factor_}; }
    Point pixelAt(Point point) const { return {point.x * factor_, point.y * factor_}; }
    // A distance moved on screen (a touchpad's scroll), in points.
    Point pointDistance(Point pixels) const { return pointAt(pixels); }
    // The scale the window's picture is drawn at: the kit window's own scale or the screen's ratio,
    // whichever is finer, at this window's size; Qt reduces it to the screen's pixels, never enlarges it.
    double pictureScale(double windowScale, double devicePixelRatio) const;

    bool operator==(const WindowScale&) const = default;

private:
    explicit WindowScale(double factor) : factor_(factor) {}

    double factor_ = 1;
};

} // namespace kit::desktop
