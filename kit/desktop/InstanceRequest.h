#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kit::desktop {

// What a second launch asks of the running instance: come to the front, and perform a quick action when
// it was launched with one. On the socket it is one line of ASCII: "activate" or "shortcut <type>".
struct InstanceRequest {
    std::optional<std::string> shortcutType;
    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
};

// The longest line accepted, newline included; anything longer is refused unread.
constexpr std::size_t maximumInstanceRequestLength = 128;
constexpr std::size_t maximumShortcutTypeLength = 64;

// Letters, digits, '.', '_' and '-', at most `maximumShortcutTypeLength` of them.
bool isWellFormedShortcutType(std::string_view type);

// The line, with its newline.
std::string encodeInstanceRequest(const InstanceRequest& request);
// A line without its newline; nothing when it is not exactly one of the two forms.
std::optional<InstanceRequest> decodeInstanceRequest(std::string_view line);

} // namespace kit::desktop
