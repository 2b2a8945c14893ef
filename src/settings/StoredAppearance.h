#pragma once

#include "kit/ui/ViewController.h"

namespace tarvel {

// Gives the screen's window the light or dark look stored under "userInterfaceStyle" (0 automatic,
// 1 light, 2 dark); any other value leaves the window as it is.
void applyStoredAppearance(kit::ViewController& screen);

} // namespace tarvel
