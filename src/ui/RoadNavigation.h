#pragma once

#include "kit/ui/ImageView.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>

namespace tarvel {

// The application's small icon, 32 points square with rounded corners, as a navigation title.
std::shared_ptr<kit::ImageView> makeTitleIcon();

// The bar every screen of the road shows: `titleView` in the middle, the gear on the right running
// `settingsTapped` (the screen is not kept alive by it), "Back" for the screen pushed next, and a clear
// bar with its controls and titles in the label colour (white on the dark look).
void setUpRoadNavigation(kit::ViewController& screen, std::shared_ptr<kit::View> titleView,
                         std::function<void()> settingsTapped);

// How much of the screen's width the road's panels and main buttons take: 0.9 on a phone, 0.65 elsewhere.
double roadColumnWidthFactor();

} // namespace tarvel
