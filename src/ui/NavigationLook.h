#pragma once

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewController.h"

#include <memory>

namespace tarvel {

// The application's small icon as a navigation title: 32 × 32 points, rounded.
std::shared_ptr<kit::ImageView> makeTitleIcon();

// The navigation look the screens of the road share: `titleView` as the title, a white gear on the right
// that sends `settingsTapped`, "Back" on the screens pushed from this one, and a clear bar whose titles
// take the label colour.
void applyRoadNavigationLook(kit::ViewController& screen, std::shared_ptr<kit::View> titleView,
                             kit::BarButtonItem::Action settingsTapped);

} // namespace tarvel
