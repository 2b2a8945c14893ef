/*
 * Tests the free helpers for project names and pictures: the search filter, trimming of a typed
 * name, stepping to the next picture name and drawing a random one. Each of the first three tests
 * runs a case table and tags any failure with its input.
 */
#include "src/projects/ProjectNames.h"
#include "tests/src/projects/ProjectsTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace tarvel;
using namespace tarvel::testing;

namespace {

TEST(ProjectNamesTest, TheSearchKeepsNamesContainingTheTextInAnyCaseButNeverNewVideo)
{
    // Matching is case-insensitive beyond ASCII, as "GENÈVE" shows, and results keep the input
    // order. An exact "New Video" is dropped even for empty text, while "New Video Day" still
    // matches.
    Names names{"Augusta National Golf Club", "New Video", "New Video Day", "St Andrews", "Golf de Genève", "augusta"};
    struct Case {
        const char* text;
        Names found;
    } cases[] = {
        {"aug", {"Augusta National Golf Club", "augusta"}},
        {"AUG", {"Augusta National Golf Club", "augusta"}},
        {"golf", {"Augusta National Golf Club", "Golf de Genève"}},
        {"new video", {"New Video Day"}},
        {"GENÈVE", {"Golf de Genève"}},
        {"", {"Augusta National Golf Club", "New Video Day", "St Andrews", "Golf de Genève", "augusta"}},
        {"zzz", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filterProjects(names, c.text), c.found) << c.text;
}

// Unicode space and line separators such as U+00A0 and U+2028 are trimmed too. Inner runs of
// spaces are kept, and an all-blank name becomes empty.
TEST(ProjectNamesTest, AFinishedNameLosesWhiteSpaceAndLineBreaksAtBothEnds)
{
    struct Case {
        const char* typed;
        const char* finished;
    } cases[] = {
        {"  Pebble Beach  ", "Pebble Beach"},
        {"\n\tPebble  Beach\r\n", "Pebble  Beach"},
        {"\u00a0Pebble\u2028", "Pebble"},
        {"     ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimmedProjectName(c.typed), c.finished) << c.typed;
}

// Numbers from 12 upward wrap to 0, while negative numbers count up without wrapping. A leading
// plus is accepted. The largest 64-bit value wraps instead of overflowing, but a number past that
// range gives nullopt. An empty, signed-twice or trailing-letter number, or a different prefix,
// also gives nullopt.
TEST(ProjectNamesTest, TheNextPictureCountsUpAndWrapsAfterTheLast)
{
    struct Case {
        const char* image;
        std::optional<std::string> next;
    } cases[] = {
        {"golfCourse0", "golfCourse1"},
        {"golfCourse11", "golfCourse12"},
        {"golfCourse12", "golfCourse0"},
        {"golfCourse99", "golfCourse0"},
        {"golfCourse-3", "golfCourse-2"},
        {"golfCourse+4", "golfCourse5"},
        {"golfCoursegolfCourse7", "golfCourse8"},
        {"golfCourse9223372036854775807", "golfCourse0"},
        {"golfCourse99999999999999999999", std::nullopt},
        {"golfCourse", std::nullopt},
        {"golfCourse1a", std::nullopt},
        {"golfCourse+-1", std::nullopt},
        {"photo", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextProjectImage(c.image), c.next) << c.image;
}

// The test passes only if 500 draws hit every picture number from 0 through
// lastProjectImageNumber. With 13 equally likely pictures, missing one has a chance near 13 ×
// (12/13)^500, about 5e-17.
TEST(ProjectNamesTest, ARandomPictureIsOneOfTheThirteen)
{
    std::set<std::string> seen;
    for (int draw = 0; draw < 500; ++draw)
        seen.insert(randomProjectImage());
    std::set<std::string> all;
    for (int number = 0; number <= lastProjectImageNumber; ++number)
        all.insert(projectImageName(number));
    EXPECT_EQ(seen, all);
}

} // namespace
