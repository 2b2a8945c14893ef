/*
 * Encodes and decodes the one-line request. Only the exact two forms are accepted, and the
 * shortcut type is limited to a small set of ASCII characters.
 */
#include "kit/desktop/InstanceRequest.h"

#include <algorithm>

namespace kit::desktop {

namespace {

constexpr std::string_view activateCommand = "activate";
constexpr std::string_view shortcutPrefix = "shortcut ";

// ASCII only, with no space or control character, so an encoded type can never break the line.
bool isTypeCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

} // namespace

bool isWellFormedShortcutType(std::string_view type)
{
    return !type.empty() && type.size() <= maximumShortcutTypeLength &&
           std::all_of(type.begin(), type.end(), isTypeCharacter);
}

std::string encodeInstanceRequest(const InstanceRequest& request)
{
    if (request.shortcutType)
        return std::string(shortcutPrefix) + *request.shortcutType + "\n";
    return std::string(activateCommand) + "\n";
}

std::optional<InstanceRequest> decodeInstanceRequest(std::string_view line)
{
    // Exact match: "activate " with a trailing space, or any other case, is refused.
    if (line == activateCommand)
        return InstanceRequest{};
    if (!line.starts_with(shortcutPrefix))
        return std::nullopt;
    // Example: "shortcut new-note" gives the type "new-note"; "shortcut " leaves an empty type,
    // which is refused.
    std::string_view type = line.substr(shortcutPrefix.size());
    if (!isWellFormedShortcutType(type))
        return std::nullopt;
    return InstanceRequest{std::string(type)};
}

} // namespace kit::desktop
