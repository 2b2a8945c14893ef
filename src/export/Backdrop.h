#pragma once

#include "kit/ui/ViewController.h"

namespace tarvel {

// A sheet presented over the whole screen dims what lies behind it through its own root view.
void darkenBackdrop(kit::ViewController& presented);
void clearBackdrop(kit::ViewController& presented);
// The darkening, over 0.3 s.
void fadeInBackdrop(kit::ViewController& presented);

// The width of the card such a sheet shows at the bottom, of the screen's: all of it on a phone.
double bottomCardWidthFactor();

} // namespace tarvel
