#include "kit/desktop/LaunchArguments.h"

#include "kit/desktop/InstanceRequest.h"

namespace kit::desktop {

namespace {

constexpr int usageError = 1;

Error usage(const std::string& description) { return Error{"LaunchArguments", usageError, description}; }

} // namespace

Result<LaunchArguments> LaunchArguments::parse(const std::vector<std::string>& arguments)
{
    LaunchArguments parsed;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        std::optional<std::string>* slot = nullptr;
        if (option == "--shortcut")
            slot = &parsed.shortcutType;
        else if (option == "--screenshot")
            slot = &parsed.screenshotPath;
        else
            return usage("Unknown argument: " + option);
        if (slot->has_value())
            return usage(option + " is given twice");
        if (i + 1 >= arguments.size() || arguments[i + 1].empty())
            return usage(option + " needs a value");
        *slot = arguments[++i];
    }
    if (parsed.shortcutType && !isWellFormedShortcutType(*parsed.shortcutType))
        return usage("Not a quick action: " + *parsed.shortcutType);
    return parsed;
}

} // namespace kit::desktop
