#pragma once

#include <string>
#include <string_view>

namespace kit {

// The text in lower case, by Unicode's case mapping ("Ä" gives "ä").
std::string lowercased(std::string_view text);
// The text without white space and line breaks (Unicode's, not only ASCII's) at either end.
std::string trimmingWhitespaceAndNewlines(std::string_view text);

} // namespace kit
