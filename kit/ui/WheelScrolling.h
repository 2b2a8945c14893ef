#pragma once

#include "kit/graphics/Geometry.h"

namespace kit {

class Window;

// A wheel notch (120 eighths of a degree) scrolls this many points, about three lines of text.
inline constexpr double pointsPerWheelNotch = 48;

// The mouse wheel or the touchpad over `location` (in the window's points): the innermost scroll view
// there that can still move takes as much of `delta` as its content allows (positive: towards the end),
// and the scroll views around it take what is left, as nested scrolling does on the desktop.
void scrollWheel(Window& window, Point location, Point delta);

} // namespace kit
