#pragma once

#include "kit/ui/ViewController.h"

#include <functional>

namespace tarvel {

// The navigation look every screen of the road shares: the small icon as the title view, the white gear
// on the right that runs `settingsTapped`, "Back" on the next screen's back button, and a clear bar with
// white tint and titles in the label colour.
void setUpRoadNavigation(kit::ViewController& screen, std::function<void()> settingsTapped);

} // namespace tarvel
