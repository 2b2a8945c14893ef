/*
 * Checks that lowercased() lowers capitals beyond ASCII, including accented and Greek letters, and
 * leaves digits, punctuation and empty text alone. It also checks that
 * trimmingWhitespaceAndNewlines() strips Unicode spaces and line breaks from both ends while
 * keeping inner spaces.
 */
#include "kit/foundation/StringTransforms.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

TEST(StringTransformsTest, LowerCaseFollowsUnicode)
{
    struct Case {
        const char* text;
        const char* lower;
    } cases[] = {{"AUGUSTA", "augusta"}, {"Genève ÄÖÜ", "genève äöü"}, {"ΣΟΦΙΑ", "σοφια"}, {"", ""}, {"1-2", "1-2"}};
    for (const auto& c : cases)
        EXPECT_EQ(lowercased(c.text), c.lower) << c.text;
}

TEST(StringTransformsTest, TrimmingTakesUnicodeWhiteSpaceAndLineBreaksFromBothEndsOnly)
{
    struct Case {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"  a b  ", "a b"},         {"\t\r\na\n", "a"},          {"\u00a0a\u3000", "a"},
        {"\u2028a\u2029\u0085", "a"}, {" \n ", ""},             {"é ", "é"},
    };
    // The cases include no-break space, ideographic space, line and paragraph separators and next
    // line; "a b" keeps its inner space, and text that is all space trims to empty.
    for (const auto& c : cases)
        EXPECT_EQ(trimmingWhitespaceAndNewlines(c.text), c.trimmed) << c.text;
}

} // namespace
