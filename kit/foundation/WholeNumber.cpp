/*
 * Turns text into a 64-bit whole number: the part after an optional sign must be all ASCII digits,
 * and std::from_chars then converts it. wholeNumberIn also refuses values outside a range.
 */
#include "kit/foundation/WholeNumber.h"

#include <algorithm>
#include <charconv>

namespace kit {

std::optional<std::int64_t> wholeNumber(std::string_view text, NumberSign sign)
{
    // The minus stays in what is converted, so that the most negative value still fits.
    std::string_view signedDigits = text;
    // With "-42", text becomes "42" for the digit check while signedDigits keeps "-42". With
    // "+42", the plus is dropped from both, since from_chars does not accept a leading plus.
    if (sign == NumberSign::allowed && !text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
        if (signedDigits.front() == '+')
            signedDigits.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    // A value beyond 64 bits makes from_chars report an error here, so such text gives nothing.
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> wholeNumberIn(std::string_view text, std::int64_t lowest, std::int64_t highest,
                                          NumberSign sign)
{
    auto value = wholeNumber(text, sign);
    if (!value || *value < lowest || *value > highest)
        return std::nullopt;
    return value;
}

} // namespace kit
