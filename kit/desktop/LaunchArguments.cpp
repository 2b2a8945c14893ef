/*
 * Parses the command line into the launch request, the quick action and the screenshot path, and
 * builds the usage text from the application's info. Every parse error comes back as a
 * LaunchArguments error with code 1 and a one-line description.
 */
#include "kit/desktop/LaunchArguments.h"

#include "kit/desktop/InstanceRequest.h"
#include "kit/graphics/AssetCatalog.h"

namespace kit::desktop {

namespace {

constexpr int usageError = 1;

Error usage(const std::string& description) { return Error{"LaunchArguments", usageError, description}; }

// The options that only ask for information; the usage wins over the version when both are given.
std::optional<LaunchRequest> informationRequest(const std::string& option)
{
    if (option == "--help")
        return LaunchRequest::help;
    if (option == "--version")
        return LaunchRequest::version;
    return std::nullopt;
}

} // namespace

Result<LaunchArguments> LaunchArguments::parse(const std::vector<std::string>& arguments, UnknownArguments unknown)
{
    LaunchArguments parsed;
    // Options are read in order, and a value option consumes the argument after it.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (auto request = informationRequest(option)) {
            // Once --help is seen it stays. "--version --help" and "--help --version" both end as
            // help. An information option does not stop the parse, so "--help --bogus" still
            // fails.
            if (parsed.request != LaunchRequest::help)
                parsed.request = *request;
            continue;
        }
        std::optional<std::string>* slot = nullptr;
        if (option == "--shortcut")
            slot = &parsed.shortcutType;
        else if (option == "--screenshot")
            slot = &parsed.screenshotPath;
        else if (unknown == UnknownArguments::passOver)
            continue;
        else
            return usage("Unknown argument: " + option);
        if (slot->has_value())
            return usage(option + " is given twice");
        // The next argument is taken as the value even when it starts with "--". "--shortcut
        // --help" sets the type "--help", which then fails the check below.
        if (i + 1 >= arguments.size() || arguments[i + 1].empty())
            return usage(option + " needs a value");
        *slot = arguments[++i];
    }
    // The type is checked only after the loop, so an earlier usage error is the one reported.
    if (parsed.shortcutType && !isWellFormedShortcutType(*parsed.shortcutType))
        return usage("Not a quick action: " + *parsed.shortcutType);
    return parsed;
}

std::string usageText(const ApplicationInfo& info)
{
    const std::string& name = info.desktopEntryName;
    std::string text = "Usage: " + name + " [--shortcut TYPE] [--screenshot PATH]\n"
                       "       " + name + " --help | --version\n\n"
                       "  --shortcut TYPE    start with the quick action TYPE, or hand it to the " + info.displayName +
                       " already running:\n";
    // One indented line per quick action in the application's info: its type, then its title.
    for (const ShortcutItem& item : info.shortcutItems)
        text += "                       " + item.type + "  " + item.localizedTitle + "\n";
    text += "  --screenshot PATH  once the window shows, write a picture of it (PNG) to PATH and quit\n"
            "  --help             say this and quit\n"
            "  --version          say the version and quit\n\n"
            "Qt's own options (-platform, -display, ...) are taken too.\n" + std::string(AssetCatalog::directoryVariable) +
            " names the folder of the program's art when it is not installed beside it.";
    return text;
}

} // namespace kit::desktop
