/*
 * Formats doubles, strings and lists as text. A double is split into its shortest round-tripping
 * digits and decimal exponent. It is written out positionally inside the bounds below and in
 * exponent form outside them. Strings are quoted, with quotes, backslashes and control characters
 * escaped. Lists put their items in brackets, joined by ", ".
 */
#include "kit/foundation/Describe.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kit {
namespace {

// Integral values up to 2^54 are written out in full, like fractions from 10^-4 up.
constexpr double largestWrittenOut = 18014398509481984.0;
constexpr double smallestWrittenOut = 1e-4;

template <class T, class Describe>
std::string bracketed(const std::vector<T>& list, Describe describeItem)
{
    std::string text = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += describeItem(list[i]);
    }
    return text + "]";
}

// The shortest digits that read back as `magnitude`, and the power of ten of the first one.
void shortestDigits(double magnitude, std::string& digits, int& exponent)
{
    char buffer[64];
    // Scientific to_chars with no precision gives the shortest digits that read back exactly: 0.1
    // gives "1e-01", so digits "1" and exponent -1.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view text(buffer, size_t(result.ptr - buffer));
    const size_t e = text.find('e');
    digits.clear();
    for (char c : text.substr(0, e)) {
        if (c != '.')
            digits += c;
    }
    // Skips a leading '+' in the exponent, because from_chars does not accept one.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
}

std::string writtenOut(const std::string& digits, int exponent)
{
    // A negative exponent puts zeros between the point and the digits: digits "15" with exponent
    // -3 give "0.0015".
    if (exponent < 0)
        return "0." + std::string(size_t(-exponent - 1), '0') + digits;
    const size_t integerDigits = size_t(exponent) + 1;
    if (digits.size() <= integerDigits)
        return digits + std::string(integerDigits - digits.size(), '0') + ".0";
    // Otherwise the point splits the digits: "15" with exponent 0 gives "1.5".
    return digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

std::string exponential(const std::string& digits, int exponent)
{
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1)
        text += "." + digits.substr(1);
    char power[16];
    // A signed exponent of at least two digits, as in 1e-05 or 1e+20.
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + power;
}

} // namespace

std::string describe(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Uses signbit rather than value < 0, so negative zero is written "-0.0".
    const std::string sign = std::signbit(value) ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude == 0)
        return sign + "0.0";
    std::string digits;
    int exponent = 0;
    shortestDigits(magnitude, digits, exponent);
    // Both bounds are inclusive: 1e-4 gives "0.0001", while 1e20 lies above 2^54 and gives
    // "1e+20".
    const bool inFull = magnitude <= largestWrittenOut && magnitude >= smallestWrittenOut;
    return sign + (inFull ? writtenOut(digits, exponent) : exponential(digits, exponent));
}

std::string describe(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\0': out += "\\0"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '\'': out += "\\'"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char escaped[16];
                std::snprintf(escaped, sizeof escaped, "\\u{%x}", unsigned(static_cast<unsigned char>(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string describe(const std::vector<std::string>& list)
{
    return bracketed(list, [](const std::string& item) { return describe(std::string_view(item)); });
}

std::string describe(const std::vector<double>& list)
{
    return bracketed(list, [](double item) { return describe(item); });
}

std::string describe(const std::vector<std::int64_t>& list)
{
    // Integers use to_string instead of describe, so they carry no fraction: [1, 2].
    return bracketed(list, [](std::int64_t item) { return std::to_string(item); });
}

} // namespace kit
