#pragma once

#include <optional>
#include <string_view>

namespace tarvel {

// The value of text that reads wholly as a decimal integer, with an optional leading "+" or "-";
// nothing for empty text, spaces, letters or a value out of range.
std::optional<int> decimalInteger(std::string_view text);

} // namespace tarvel
