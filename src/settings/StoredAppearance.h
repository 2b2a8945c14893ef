#pragma once

#include "kit/ui/TraitCollection.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <optional>

namespace tarvel {

// Gives the screen's window the light or dark look stored under "userInterfaceStyle" (0 automatic,
// 1 light, 2 dark); any other value leaves the window as it is.
void applyStoredAppearance(kit::ViewController& screen);

// The window's look for a stored value; nothing for a value that stands for none.
std::optional<kit::InterfaceStyle> interfaceStyleForStoredValue(std::int64_t value);
// Sets the look of the window that shows the screen, when it is in one.
void setWindowStyle(kit::ViewController& screen, kit::InterfaceStyle style);

} // namespace tarvel
