#pragma once

#include "kit/ui/ViewController.h"

namespace tarvel {

// What every gear button of the road does: the settings list, in a navigation controller of its own,
// presented by `screen`.
void presentSettings(kit::ViewController& screen);

} // namespace tarvel
