/*
 * Checks that Result<int> holds either a value or an Error, that an Error prints as Error Domain=…
 * Code=… "…", and that calling value() on a failure ends the process.
 */
#include "kit/foundation/Result.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

// Returns the digit's value for '0' to '9' and an Error with domain "Parse" and code 1 for
// anything else, so one helper covers both paths of Result.
Result<int> parseDigit(char c)
{
    if (c < '0' || c > '9')
        return Error{"Parse", 1, "Not a digit"};
    return c - '0';
}

TEST(Result, CarriesAValueOrAnError)
{
    auto good = parseDigit('7');
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value(), 7);

    auto bad = parseDigit('x');
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().localizedDescription, "Not a digit");
    // valueOr returns the fallback here only because bad holds an error.
    EXPECT_EQ(bad.valueOr(-1), -1);
}

TEST(Result, ErrorDescriptionHasThePlatformForm)
{
    Error error{"VideoEditing", 0, "Failed to load video track"};
    EXPECT_EQ(error.description(), "Error Domain=VideoEditing Code=0 \"Failed to load video track\"");
}

TEST(ResultDeathTest, ValueOfAFailureStopsTheProgram)
{
    auto bad = parseDigit('x');
    // The expected message is a regular expression, so the parentheses of value() are escaped.
    EXPECT_DEATH((void)bad.value(), "value\\(\\) of a failed result");
}

} // namespace
} // namespace kit
