#include "kit/foundation/TextRange.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

TEST(TextRangeTest, CountsUserPerceivedCharacters)
{
    struct Case {
        const char* text;
        size_t characters;
        size_t utf16;
    } cases[] = {
        {"", 0, 0},
        {"golf", 4, 4},
        {"e\u0301", 1, 2},                     // e with a combining accent
        {"\U0001F44D\U0001F3FD", 1, 4},        // an emoji with a skin-tone modifier
        {"\U0001F1E8\U0001F1ED", 1, 4},        // a flag
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1, 8}, // a family joined by zero-width joiners
    };
    for (const auto& c : cases) {
        EXPECT_EQ(characterCount(c.text), c.characters) << c.text;
        EXPECT_EQ(utf16Length(c.text), c.utf16) << c.text;
    }
    EXPECT_EQ(replacingCharacters("4", {0, 1}, "5"), "5");
    EXPECT_EQ(replacingCharacters("4", {1, 1}, "5"), std::nullopt);
    EXPECT_EQ(replacingCharacters("\U0001F44D", {1, 0}, "x"), std::nullopt); // inside a surrogate pair
    EXPECT_EQ(prefixCharacters("a\U0001F44D\U0001F3FDbc", 2), "a\U0001F44D\U0001F3FD");
}

} // namespace
