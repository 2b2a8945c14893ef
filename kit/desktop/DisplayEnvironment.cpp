/*
 * Decides before Qt starts whether a window can be shown anywhere, from QT_QPA_PLATFORM, DISPLAY
 * and WAYLAND_DISPLAY. displayProblem walks the platforms Qt would try, in their order, and asks
 * the probe about the display each one names. By default the probe is a brief xcb connection or a
 * connect to the compositor's Unix socket. The walk stops at the first display that answers, or at
 * a platform it does not judge. Displays that were named but refused make up the message. When no
 * display was named at all, a different message says so.
 */
#include "kit/desktop/DisplayEnvironment.h"

#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace kit::desktop {

namespace {

// An unset variable and one set to the empty string both count as absent, so `DISPLAY=` behaves
// like no DISPLAY at all.
std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return value;
}

// The platform names Qt tries in turn ("xcb;wayland"), each without its options (after a colon).
std::vector<std::string> platformNames(const std::optional<std::string>& platform)
{
    // With QT_QPA_PLATFORM unset, Wayland is tried before X11.
    if (!platform)
        return {"wayland", "xcb"};
    std::vector<std::string> names;
    std::string_view rest(*platform);
    // Example: "xcb:opt;;wayland" first gives "xcb:opt", which is cut to "xcb". The empty middle
    // entry is skipped. The last entry has no ';' to remove, so `min` keeps remove_prefix inside
    // the string. The result is {"xcb", "wayland"}.
    while (!rest.empty()) {
        std::string_view entry = rest.substr(0, rest.find(';'));
        rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
        entry = entry.substr(0, entry.find(':'));
        if (!entry.empty())
            names.emplace_back(entry);
    }
    return names;
}

// xcb_connect hands back a connection object even when it fails, so it is checked with
// xcb_connection_has_error and always disconnected.
bool x11Accepts(const std::string& name)
{
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

// The compositor's socket: the name itself when it is a path, else a name in the user's runtime folder.
bool waylandAccepts(const std::string& name)
{
    std::string path = name;
    // `name` is never empty here, because variable() drops empty values, so front() is valid.
    if (name.front() != '/') {
        auto runtime = variable("XDG_RUNTIME_DIR");
        if (!runtime)
            return false;
        path = *runtime + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating null; a path that would fill it is rejected
    // rather than cut short.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // Only the connect is tried. Nothing is sent, and the socket is closed either way.
    bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socket);
    return connected;
}

std::string noDisplayMessage(const std::string& applicationName)
{
    return applicationName + " needs a graphical display (X11 or Wayland); none was found. Start it from a desktop "
                             "session, or under xvfb-run.";
}

std::string unreachableDisplayMessage(const std::string& applicationName, const std::vector<std::string>& tried)
{
    // Example: {"the X11 display :0", "the Wayland display wayland-0"} joins to "the X11 display
    // :0 or the Wayland display wayland-0", in the order the platforms were tried.
    std::string displays;
    for (size_t i = 0; i < tried.size(); ++i)
        displays += (i == 0 ? "" : " or ") + tried[i];
    return applicationName + " cannot open " + displays +
           ": nothing answers there, or it refuses this user. Start it from a desktop session, or under xvfb-run.";
}

} // namespace

DisplayEnvironment DisplayEnvironment::current()
{
    return {variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY")};
}

bool displayAccepts(DisplayKind kind, const std::string& name)
{
    return kind == DisplayKind::x11 ? x11Accepts(name) : waylandAccepts(name);
}

std::optional<std::string> displayProblem(const std::string& applicationName, const DisplayEnvironment& environment,
                                          const DisplayProbe& accepts)
{
    std::vector<std::string> tried;
    // True only when the display answers. A display that is not named is skipped without being
    // recorded, so it only decides which of the two messages is chosen.
    auto tryDisplay = [&](DisplayKind kind, const std::optional<std::string>& name, const char* label) {
        if (!name)
            return false;
        if (accepts(kind, *name))
            return true;
        tried.push_back(std::string(label) + " " + *name);
        return false;
    };
    for (const std::string& platform : platformNames(environment.platform)) {
        if (platform == "xcb") {
            if (tryDisplay(DisplayKind::x11, environment.x11Display, "the X11 display"))
                return std::nullopt;
        } else if (platform.starts_with("wayland")) {
            if (tryDisplay(DisplayKind::wayland, environment.waylandDisplay, "the Wayland display"))
                return std::nullopt;
        } else {
            return std::nullopt; // offscreen and minimal need no display; any other platform is Qt's to judge
        }
    }
    // An empty `tried` means none of the tried platforms had a display named.
    return tried.empty() ? noDisplayMessage(applicationName) : unreachableDisplayMessage(applicationName, tried);
}

} // namespace kit::desktop
