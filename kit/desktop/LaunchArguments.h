#pragma once

#include "kit/desktop/ApplicationInfo.h"
#include "kit/foundation/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace kit::desktop {

// What a launch asks for: to run, or only to say the usage or the version (which needs no display).
enum class LaunchRequest { run, help, version };

// Read before Qt has taken its own options out, the arguments still hold them; those are passed over then.
enum class UnknownArguments { refuse, passOver };

// The shell's own command line:
//   --shortcut TYPE     launch with the quick action TYPE (the desktop entry's actions use this)
//   --screenshot PATH   once started, write a PNG of the window (one pixel per point) to PATH and quit
//   --help, --version   say the usage or the version and end
struct LaunchArguments {
    LaunchRequest request = LaunchRequest::run;
    std::optional<std::string> shortcutType;
    std::optional<std::string> screenshotPath;

    // `arguments` without the program name.
    static Result<LaunchArguments> parse(const std::vector<std::string>& arguments,
                                         UnknownArguments unknown = UnknownArguments::refuse);
};

// The usage, each option explained, with the application's own quick actions.
std::string usageText(const ApplicationInfo& info);

} // namespace kit::desktop
