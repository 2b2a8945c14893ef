#pragma once

#include "kit/graphics/Geometry.h"

namespace kit {

// The screen of the current device profile.
class Screen {
public:
    static const Screen& main();
    Rect bounds() const;
    double scale() const;
};

} // namespace kit
