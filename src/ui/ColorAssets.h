#pragma once

#include "kit/graphics/Color.h"

namespace tarvel::ColorAssets {

// The catalogue's named colours the screens use; each is looked up once and kept.
kit::Color accentColor();
kit::Color cellColor();
kit::Color trimmerColor();

} // namespace tarvel::ColorAssets
