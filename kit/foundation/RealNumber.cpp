/*
 * Parses text that must be entirely a decimal real number into a double, using std::from_chars.
 */
#include "kit/foundation/RealNumber.h"

#include <charconv>

namespace kit {

std::optional<double> realNumber(std::string_view text, Exponent exponent)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    // With fixed format, "1e5" reads only "1", so the end check below refuses it.
    const auto format = exponent == Exponent::allowed ? std::chars_format::general : std::chars_format::fixed;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace kit
