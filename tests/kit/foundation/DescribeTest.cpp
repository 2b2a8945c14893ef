/*
 * Checks describe's text for doubles, string lists and number lists, case by case against fixed
 * expected strings.
 */
#include "kit/foundation/Describe.h"

#include <gtest/gtest.h>

#include <limits>

namespace kit {
namespace {

TEST(Describe, RealsPrintLikeThePlatform)
{
    // Whole values keep ".0". Output switches to exponent form below 0.0001 and somewhere above
    // 1e16 (1e20). Elsewhere it prints the shortest digits that round-trip, as 0.3333333333333333
    // for 1.0 / 3 shows.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {2.0, "2.0"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {12.345, "12.345"},
        {-3.25, "-3.25"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {1e16, "10000000000000000.0"},
        {1e20, "1e+20"},
        {123456789.125, "123456789.125"},
        {1.0 / 3, "0.3333333333333333"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (auto& [value, text] : cases)
        EXPECT_EQ(describe(value), text);
}

TEST(Describe, ListsPrintInBracketsWithQuotedStrings)
{
    EXPECT_EQ(describe(std::vector<std::string>{"Augusta National Golf Club", "Pebble Beach"}),
        "[\"Augusta National Golf Club\", \"Pebble Beach\"]");
    EXPECT_EQ(describe(std::vector<std::string>{}), "[]");
    // Single and double quotes, newline and backslash are escaped, and non-ASCII text passes
    // through unchanged.
    EXPECT_EQ(describe(std::vector<std::string>{"it's \"x\"\n\\ ⛳"}), "[\"it\\'s \\\"x\\\"\\n\\\\ ⛳\"]");
    EXPECT_EQ(describe(std::vector<double>{1.5, 2.0, 12.25}), "[1.5, 2.0, 12.25]");
    EXPECT_EQ(describe(std::vector<double>{}), "[]");
    EXPECT_EQ(describe(std::vector<std::int64_t>{1, -2}), "[1, -2]");
}

} // namespace
} // namespace kit
