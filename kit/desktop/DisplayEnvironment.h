#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kit::desktop {

enum class DisplayKind { x11, wayland };

// What the environment says about where Qt may put a window: the platforms asked for in QT_QPA_PLATFORM
// (empty when unset) and the X11 and Wayland displays it names.
struct DisplayEnvironment {
    std::optional<std::string> platform;
    std::optional<std::string> x11Display;
    std::optional<std::string> waylandDisplay;

    static DisplayEnvironment current();
};

// Whether a display of that kind and name accepts a connection.
using DisplayProbe = std::function<bool(DisplayKind, const std::string& name)>;

// Connects for a moment to the X11 server (as Qt's xcb platform does) or to the Wayland compositor's socket.
bool displayAccepts(DisplayKind kind, const std::string& name);

// Why no window can be shown, as one line for the user, or nothing when Qt will find somewhere to put one:
// a display-less platform chosen on purpose (QT_QPA_PLATFORM=offscreen or minimal), or one of the displays
// the platforms asked for (X11 and Wayland when none are) that accepts a connection. Qt itself would abort.
std::optional<std::string> displayProblem(const std::string& applicationName, const DisplayEnvironment& environment,
                                          const DisplayProbe& accepts = displayAccepts);

} // namespace kit::desktop
