#pragma once

#include <optional>
#include <string_view>

namespace kit {

// Whether a real number's text may have an exponent ("1e5").
enum class Exponent { allowed, refused };

// The value of text that is wholly a decimal real number: after at most one "+", what `std::from_chars`
// reads (an optional "-", digits with an optional point, an exponent where allowed, or "nan", "inf" and
// "infinity" in any case); nothing for empty text, spaces, anything else, or a value beyond a double's
// range.
std::optional<double> realNumber(std::string_view text, Exponent exponent = Exponent::allowed);

} // namespace kit
