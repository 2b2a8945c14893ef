#pragma once

#include <string>

namespace kit::desktop {

// Whether Qt will find somewhere to put a window: an X11 or Wayland display in the environment, or a
// display-less Qt platform chosen on purpose (QT_QPA_PLATFORM=offscreen or minimal).
bool hasGraphicalDisplay();

inline std::string noDisplayMessage(const std::string& applicationName)
{
    return applicationName + " needs a graphical display (X11 or Wayland); none was found. Start it from a desktop "
                             "session, or under xvfb-run.";
}

} // namespace kit::desktop
