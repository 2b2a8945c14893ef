/*
 * Tests estimateHoleEndTimes, which turns per-hole score strings, a hole count and a video
 * duration into one end time per hole. The last argument is 7.0 in every call and acts as the
 * minimum gap between holes. The cases check worked examples to four places, which strings count
 * as scores, and that the times never decrease and stay at or below the duration less 1.5 s.
 * Examples show the cap: 300 s caps at 298.5, 30 s caps at 28.5, and a 1.2 s video gives all
 * zeros.
 */
#include "src/export/HoleEndEstimate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvel {
namespace {

// Ten entries, one more than the nine holes the tests use at most.
const std::vector<std::string> defaultScores{"3", "4", "4", "6", "4", "5", "4", "3", "4", "0"};

struct EstimateCase {
    const char* name;
    std::vector<std::string> scores;
    int holes;
    double duration;
    std::vector<double> expected; // to four places
};

TEST(HoleEndEstimateTest, MatchesTheWorkedExamplesToFourPlaces)
{
    // Ten empty strings, none of which parses: times are then spaced evenly, so 100 s gives 10, 20
    // and so on up to 90.
    const std::vector<std::string> noScores(10, "");
    // Only "3" and "4" parse here; "x" and the empty strings do not, and the later holes hit the
    // 198.5 cap.
    std::vector<std::string> twoScores{"3", "x", "4", "", "", "", "", "", "", ""};
    const EstimateCase cases[] = {
        {"default scores, 300 s", defaultScores, 9, 300,
         {25.6743, 57.4568, 89.2392, 137.2378, 169.0203, 208.9108, 240.6932, 264.3676, 296.15}},
        {"minimum gap governs, 60 s", defaultScores, 9, 60,
         {8.35, 14.7, 21.05, 27.4, 33.75, 40.2622, 46.6122, 52.9622, 58.5}},
        {"three holes pushed later, 120 s", defaultScores, 3, 120, {36.1773, 81.2636, 118.5}},
        {"no score parses, 100 s", noScores, 9, 100, {10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {"no score parses, step raised to the gap", noScores, 9, 30, {7, 14, 21, 28, 28.5, 28.5, 28.5, 28.5, 28.5}},
        {"a video shorter than 1.5 s", defaultScores, 4, 1.2, {0, 0, 0, 0}},
        {"two scores parse, the rest is capped", twoScores, 9, 200,
         {87.0643, 198.5, 198.5, 198.5, 198.5, 198.5, 198.5, 198.5, 198.5}},
        {"no holes", defaultScores, 0, 300, {}},
        {"negative holes", defaultScores, -2, 300, {}},
    };
    for (const auto& c : cases) {
        // With no parsed scores over 30 s, the step is raised to the 7 s gap, which gives 7, 14,
        // 21 and 28, then 28.5 from the cap.
        auto times = estimateHoleEndTimes(c.scores, c.holes, c.duration, 7.0);
        // The result has one time per hole, and is empty when the hole count is zero or negative.
        ASSERT_EQ(times.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], c.expected[i], 0.00005) << c.name << ", hole " << i + 1;
    }
}

TEST(HoleEndEstimateTest, ScoresParseOnlyAsWholeSignedNumbers)
{
    // Only "+4" and "-0" parse among these, so the holes get 4 / 4 and 0 of the time.
    std::vector<std::string> scores{" 3", "+4", "3.5", "-0", "99999999999999999999", "4a", "", "", ""};
    auto times = estimateHoleEndTimes(scores, 9, 300, 7.0);
    ASSERT_EQ(times.size(), 9u);
    // First target: 4 / 4 × 300 = 300, less 0.65, plus 2, capped at 298.5.
    EXPECT_NEAR(times[0], 298.5, 1e-9);

    // A total of 0 divides by 1: every target is 0, so the gap alone spaces the holes.
    auto zeros = estimateHoleEndTimes({"0", "0", "0"}, 3, 300, 7.0);
    ASSERT_EQ(zeros.size(), 3u);
    // That gives 10.45 s for the first hole and 16.9 s for the second.
    EXPECT_NEAR(zeros[0], 7 - 0.65 + 0.35 * 6 + 2, 1e-9);
    EXPECT_NEAR(zeros[1], 14 - 1.3 + 0.7 * 6 + 2, 1e-9);

    // Scores at the ends of the 64-bit range parse, and their sum does not overflow.
    auto huge = estimateHoleEndTimes({"9223372036854775807", "9223372036854775807"}, 2, 100, 7.0);
    ASSERT_EQ(huge.size(), 2u);
    for (double t : huge)
        EXPECT_TRUE(std::isfinite(t));
}

TEST(HoleEndEstimateTest, TimesNeverDecreaseAndStayInsideTheVideo)
{
    // Hole counts from 3 to 9 against durations from 5 s, where the cap is 3.5 s, up to 5400 s.
    for (int holes = 3; holes <= 9; ++holes) {
        for (double duration : {5.0, 45.0, 600.0, 5400.0}) {
            auto times = estimateHoleEndTimes(defaultScores, holes, duration, 7.0);
            ASSERT_EQ(times.size(), static_cast<size_t>(holes));
            EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << holes << " holes, " << duration << " s";
            // std::max keeps the bound at 0 for any duration under 1.5 s.
            EXPECT_LE(times.back(), std::max(duration - 1.5, 0.0));
        }
    }
}

} // namespace
} // namespace tarvel
