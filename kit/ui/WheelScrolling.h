#pragma once

#include "kit/graphics/Geometry.h"

namespace kit {

class Window;

// A wheel notch (120 eighths of a degree) scrolls this many points, about three lines of text.
inline constexpr double pointsPerWheelNotch = 48;

// A view whose content scrolls by means of its own (a web page) and takes every turn over it whole.
class WheelScrollable {
public:
    virtual ~WheelScrollable() = default;
    // `location` is in the view's own points.
    virtual void scrollWheel(Point location, Point delta) = 0;
};

// The mouse wheel or the touchpad over `location` (in the window's points): the innermost scroll view
// there that can still move takes as much of `delta` as its content allows (positive: towards the end),
// and the scroll views around it take what is left, as nested scrolling does on the desktop. A wheel-
// scrollable view on the way takes what is left whole.
void scrollWheel(Window& window, Point location, Point delta);

} // namespace kit
