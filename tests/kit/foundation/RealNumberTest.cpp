/*
 * Checks realNumber in two modes: with exponents allowed, and with Exponent::refused. Each case
 * gives the expected result for both modes, and nullopt means the text is refused. same compares
 * two results so that NaN matches NaN.
 */
#include "kit/foundation/RealNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kit {
namespace {

struct Case {
    std::string text;
    // Expected result with exponents allowed, where nullopt means the text is refused. The next
    // field gives the result with Exponent::refused.
    std::optional<double> withExponent;
    std::optional<double> withoutExponent;
};

// NaN equals nothing, itself included: two readings agree when both are NaN.
bool same(std::optional<double> a, std::optional<double> b)
{
    // Both results must be present and NaN. A NaN on one side only falls through to the plain
    // comparison and fails.
    if (a && b && std::isnan(*a) && std::isnan(*b))
        return true;
    return a == b;
}

TEST(RealNumberTest, ReadsDecimalsAfterAtMostOnePlusAndTheNamedValues)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // A single plus may come before a minus ("+-2.5" reads -2.5), but two plus or two minus signs
    // are refused. Exponent forms are refused only in the second mode. The named values are read
    // in either case and in both modes. An exponent that overflows, whitespace, trailing text and
    // hex are refused in both modes.
    const Case cases[] = {
        {"2.5", 2.5, 2.5},
        {"+2.5", 2.5, 2.5},
        {"-2.5", -2.5, -2.5},
        {"+-2.5", -2.5, -2.5},
        {".5", 0.5, 0.5},
        {"7", 7.0, 7.0},
        {"1e5", 1e5, std::nullopt},
        {"-2.5E-3", -2.5e-3, std::nullopt},
        {"nan", nan, nan},
        {"NaN", nan, nan},
        {"inf", infinity, infinity},
        {"+Infinity", infinity, infinity},
        {"-inf", -infinity, -infinity},
        {"1e400", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"++1", std::nullopt, std::nullopt},
        {"--1", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"1.5x", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(same(realNumber(c.text), c.withExponent)) << c.text;
        EXPECT_TRUE(same(realNumber(c.text, Exponent::refused), c.withoutExponent)) << c.text;
    }
}

} // namespace
} // namespace kit
