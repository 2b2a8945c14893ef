/*
 * Checks that decimalInteger accepts only a whole string of decimal digits with at most one
 * leading sign, leading zeros allowed. It rejects everything else, including surrounding spaces, a
 * bare or doubled sign, a fraction and values past int's range.
 */
#include "src/scorecard/ScorecardNumbers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(ScorecardNumbersTest, OnlyWholeDecimalIntegersWithAnOptionalSignRead)
{
    struct Case {
        std::string text;
        std::optional<int> value;
    };
    for (const Case& c : {Case{"4", 4}, Case{"475", 475}, Case{"+5", 5}, Case{"-3", -3}, Case{"007", 7},
                          Case{"", std::nullopt}, Case{" 4", std::nullopt}, Case{"4 ", std::nullopt},
                          Case{"x", std::nullopt}, Case{"4a", std::nullopt}, Case{"+", std::nullopt},
                          Case{"-", std::nullopt}, Case{"+-5", std::nullopt}, Case{"--5", std::nullopt},
                          Case{"3.5", std::nullopt}, Case{"99999999999", std::nullopt}})
        EXPECT_EQ(tarvel::decimalInteger(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
