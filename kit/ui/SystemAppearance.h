#pragma once

#include "kit/graphics/Color.h"

namespace kit {

// The system's light or dark setting. Windows whose style nothing overrides follow it; the desktop shell
// keeps it in step with the desktop's preference, tests set it directly. Main thread only.
class SystemAppearance {
public:
    static InterfaceStyle interfaceStyle();
    // `unspecified` counts as light. Every window hears of a change and redraws.
    static void setInterfaceStyle(InterfaceStyle style);
};

} // namespace kit
