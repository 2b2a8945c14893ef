#pragma once

#include "kit/ui/Button.h"

#include <string>

namespace tarvel {

// The look of the road's main buttons: the accent colour, 64 points high with fully rounded ends once
// laid out, a faint shadow, the shrink press effect and an 18-point semibold title.
void styleMainActionButton(kit::Button& button, const std::string& title);

} // namespace tarvel
