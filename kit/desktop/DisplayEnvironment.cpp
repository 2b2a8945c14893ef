#include "kit/desktop/DisplayEnvironment.h"

#include <cstdlib>
#include <string_view>

namespace kit::desktop {

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

bool choosesDisplaylessPlatform()
{
    const char* value = std::getenv("QT_QPA_PLATFORM");
    if (!value)
        return false;
    std::string_view platform(value);
    platform = platform.substr(0, platform.find(':')); // options follow a colon
    return platform == "offscreen" || platform == "minimal";
}

} // namespace

bool hasGraphicalDisplay()
{
    return choosesDisplaylessPlatform() || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

} // namespace kit::desktop
