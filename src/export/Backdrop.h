#pragma once

#include "kit/ui/ViewController.h"

namespace tarvel {

// A sheet presented over the whole screen dims what lies behind it through its own root view.
void darkenBackdrop(kit::ViewController& presented);
void clearBackdrop(kit::ViewController& presented);
// The darkening, over 0.3 s.
void fadeInBackdrop(kit::ViewController& presented);

} // namespace tarvel
