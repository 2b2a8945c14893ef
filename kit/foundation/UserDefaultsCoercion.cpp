/*
 * Turns a stored property-list value into what a typed getter asks for. Numbers, Booleans and
 * numeric strings all pass through `numberOf` as a double. `integerOf` reads strings as whole
 * numbers first, and `truncated` brings a double into 64-bit range.
 */
#include "kit/foundation/UserDefaultsCoercion.h"

#include "kit/foundation/RealNumber.h"
#include "kit/foundation/WholeNumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace kit::detail {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::int64_t truncated(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 and beyond do not fit in int64, so the cast would be undefined; such values clamp to
    // the ends instead, as NaN reads 0.
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::optional<double> numberOf(const PropertyList& value)
{
    if (auto* integer = value.asInteger())
        return double(*integer);
    if (auto* real = value.asReal())
        return *real;
    if (auto* boolean = value.asBoolean())
        return *boolean ? 1.0 : 0.0;
    if (auto* string = value.asString())
        return realNumber(*string, Exponent::refused);
    return std::nullopt;
}

} // namespace

std::optional<std::string> stringOf(const PropertyList& value)
{
    if (auto* string = value.asString())
        return *string;
    if (auto* integer = value.asInteger())
        return std::to_string(*integer);
    if (auto* boolean = value.asBoolean())
        return *boolean ? "1" : "0";
    if (auto* real = value.asReal()) {
        char text[64];
        // to_chars with no format gives the shortest text that reads back as the same double, so
        // 0.1 gives "0.1".
        auto result = std::to_chars(text, text + sizeof text, *real);
        return std::string(text, result.ptr);
    }
    return std::nullopt;
}

std::int64_t integerOf(const PropertyList& value)
{
    if (auto* integer = value.asInteger())
        return *integer;
    // A whole number is read whole: through a double it would lose its last digits beyond 2^53.
    if (auto* string = value.asString())
        return wholeNumber(*string).value_or(truncated(realNumber(*string, Exponent::refused).value_or(0)));
    return truncated(numberOf(value).value_or(0));
}

bool boolOf(const PropertyList& value)
{
    if (auto* string = value.asString()) {
        if (equalsIgnoringCase(*string, "yes") || equalsIgnoringCase(*string, "true"))
            return true;
    }
    // A string other than yes or true counts only as a number: "2" reads true, and "no" reads as
    // no number and so false.
    return numberOf(value).value_or(0) != 0;
}

double doubleOf(const PropertyList& value) { return numberOf(value).value_or(0); }

} // namespace kit::detail
