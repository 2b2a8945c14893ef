/*
 * Makes 1000 UUIDs and requires each uuidString() to be upper-case version 4 text, with 4 as the
 * version digit and 8, 9, A or B as the variant digit, and all 1000 to be distinct.
 */
#include "kit/foundation/UUID.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace kit {
namespace {

TEST(UUID, RandomVersion4InUpperCaseForm)
{
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        auto text = UUID().uuidString();
        EXPECT_TRUE(std::regex_match(text, form)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

} // namespace
} // namespace kit
