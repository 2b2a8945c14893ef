#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kit {

// Whether a whole number's text may start with one "+" or "-".
enum class NumberSign { allowed, refused };

// The value of text that is wholly a decimal whole number: ASCII digits, after one sign where allowed;
// nothing for empty text, spaces, a second sign, anything else, or a value beyond 64 bits.
std::optional<std::int64_t> wholeNumber(std::string_view text, NumberSign sign = NumberSign::allowed);

// The same, and nothing for a value outside `lowest`…`highest`.
std::optional<std::int64_t> wholeNumberIn(std::string_view text, std::int64_t lowest, std::int64_t highest,
                                          NumberSign sign = NumberSign::allowed);

} // namespace kit
