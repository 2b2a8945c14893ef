/*
 * Checks the whole-number readers against a table of texts. Each text is read twice, once with a
 * sign allowed and once with NumberSign::refused, and each result must equal the expected
 * optional, where std::nullopt means the text was refused. The range reader is then checked at
 * both bounds and just past them.
 */
#include "kit/foundation/WholeNumber.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kit {
namespace {

// One table row holds the text and the result expected with a sign allowed and with signs refused;
// std::nullopt in either column means refusal.
struct Case {
    std::string text;
    std::optional<std::int64_t> withSign;
    std::optional<std::int64_t> digitsOnly;
};

TEST(WholeNumberTest, ReadsDigitsAfterAtMostOneSignAndNothingElse)
{
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    // The int64 minimum reads only when a minus sign is allowed, while one past either limit
    // overflows and is refused in both modes. Leading zeros are accepted, but spaces, a second
    // sign, a point or a hex prefix are not.
    const Case cases[] = {
        {"0", 0, 0},
        {"42", 42, 42},
        {"007", 7, 7},
        {"+42", 42, std::nullopt},
        {"-42", -42, std::nullopt},
        {"-9223372036854775808", lowest, std::nullopt},
        {"9223372036854775807", highest, highest},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"-9223372036854775809", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+-5", std::nullopt, std::nullopt},
        {"--5", std::nullopt, std::nullopt},
        {"++5", std::nullopt, std::nullopt},
        {" 5", std::nullopt, std::nullopt},
        {"5 ", std::nullopt, std::nullopt},
        {"5x", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"\xD9\xA3", std::nullopt, std::nullopt}, // an Arabic-Indic three is no ASCII digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wholeNumber(c.text), c.withSign) << '"' << c.text << '"';
        EXPECT_EQ(wholeNumber(c.text, NumberSign::refused), c.digitsOnly) << '"' << c.text << '"';
    }
}

TEST(WholeNumberTest, ARangeRefusesWhatLiesOutsideIt)
{
    EXPECT_EQ(wholeNumberIn("65535", 0, 65535), 65535);
    EXPECT_EQ(wholeNumberIn("0", 0, 65535), 0);
    // 65536 and -1 each lie one past a bound while 65535 and 0 are accepted, so both ends of the
    // range are inclusive.
    EXPECT_EQ(wholeNumberIn("65536", 0, 65535), std::nullopt);
    EXPECT_EQ(wholeNumberIn("-1", 0, 65535), std::nullopt);
    EXPECT_EQ(wholeNumberIn("-3", -5, 5), -3);
    // The sign rule still applies inside the range: +3 lies within -5..5 but is refused.
    EXPECT_EQ(wholeNumberIn("+3", -5, 5, NumberSign::refused), std::nullopt);
}

} // namespace
} // namespace kit
