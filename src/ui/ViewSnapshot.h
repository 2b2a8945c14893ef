#pragma once

#include "kit/graphics/Image.h"
#include "kit/ui/View.h"

namespace tarvel {

// The view and its subviews as an image of its bounds at the main screen's scale, transparent where the
// view draws nothing; the empty image for a view without size.
kit::Image snapshotImage(kit::View& view);

} // namespace tarvel
