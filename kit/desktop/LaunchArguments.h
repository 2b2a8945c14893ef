#pragma once

#include "kit/foundation/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace kit::desktop {

// The shell's own command line (Qt has taken its options out already):
//   --shortcut TYPE     launch with the quick action TYPE (the desktop entry's actions use this)
//   --screenshot PATH   once started, write a PNG of the window (one pixel per point) to PATH and quit
struct LaunchArguments {
    std::optional<std::string> shortcutType;
    std::optional<std::string> screenshotPath;

    // `arguments` without the program name.
    static Result<LaunchArguments> parse(const std::vector<std::string>& arguments);
};

} // namespace kit::desktop
