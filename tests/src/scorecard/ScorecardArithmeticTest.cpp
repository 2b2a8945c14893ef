/*
 * Table-driven tests of the scorecard's pure arithmetic, called directly without launching the
 * app. Each test loops over a braced list of cases and tags every failed expectation with the
 * case's name or inputs, so a failure points at its row. The cases fix the edges: how entries that
 * do not read as numbers are treated, sums past the 32-bit range, and how hole positions, focus
 * order and first-hole limits clamp.
 */
#include "src/scorecard/ScorecardArithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using tarvel::CardCell;
using tarvel::CardRow;
using tarvel::ScorecardList;
using tarvel::ScoreMarker;

// Default pars: 4+4+3+5+4+4+4+3+5 = 36, and the tenth "0" is not added. In the mixed case, "", "x"
// and " 4" (leading space) are skipped while "+2" and "-1" count, so 4+2-1 = 5. With eleven
// entries, only the last one is left out, so ten ones give 10.
TEST(ScorecardArithmeticTest, TheSumAddsEveryHoleThatReadsAsANumberAndNeverTheTotalSlot)
{
    struct Case {
        const char* name;
        ScorecardList list;
        // Sixty-four bits, because nine entries at the int limit give 9 × 2147483647 =
        // 19327352823, which is beyond 32 bits.
        std::int64_t sum;
    };
    for (const Case& c : {
             Case{"default pars", {"4", "4", "3", "5", "4", "4", "4", "3", "5", "0"}, 36},
             Case{"the total slot is left out", {"1", "1", "1", "1", "1", "1", "1", "1", "1", "99"}, 9},
             Case{"empty, letters and spaces are skipped", {"", "x", " 4", "4", "+2", "-1", "", "", "", "0"}, 5},
             Case{"a long list adds all but its last", {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "5"}, 10},
             Case{"one entry is only the total slot", {"7"}, 0},
             Case{"no entries", {}, 0},
             Case{"nine of the largest int",
                  {"2147483647", "2147483647", "2147483647", "2147483647", "2147483647", "2147483647", "2147483647",
                   "2147483647", "2147483647", "0"},
                  19327352823},
             Case{"nine of the smallest int",
                  {"-2147483648", "-2147483648", "-2147483648", "-2147483648", "-2147483648", "-2147483648",
                   "-2147483648", "-2147483648", "-2147483648", "0"},
                  -19327352832},
         })
        EXPECT_EQ(tarvel::sumOfHoles(c.list), c.sum) << c.name;
}

// Zero gives no marker, one under par a circle, two or more under a double circle, one over a
// square, and two or more over a double square. isCircle is true only for the under-par markers,
// and isDouble only for the two-outline ones.
TEST(ScorecardArithmeticTest, TheMarkerFollowsScoreMinusPar)
{
    struct Case {
        int scoreMinusPar;
        ScoreMarker marker;
        bool circle;
        bool twoOutlines;
    };
    for (const Case& c : {Case{0, ScoreMarker::none, false, false}, Case{-1, ScoreMarker::circle, true, false},
                          Case{-2, ScoreMarker::doubleCircle, true, true},
                          Case{-3, ScoreMarker::doubleCircle, true, true}, Case{1, ScoreMarker::square, false, false},
                          Case{2, ScoreMarker::doubleSquare, false, true},
                          Case{5, ScoreMarker::doubleSquare, false, true}}) {
        // The marker is computed once and then checked three ways, so a mismatch in the predicates
        // shows even when the marker itself is right.
        ScoreMarker marker = tarvel::scoreMarker(c.scoreMinusPar);
        EXPECT_EQ(marker, c.marker) << c.scoreMinusPar;
        EXPECT_EQ(tarvel::isCircle(marker), c.circle) << c.scoreMinusPar;
        EXPECT_EQ(tarvel::isDouble(marker), c.twoOutlines) << c.scoreMinusPar;
    }
}

TEST(ScorecardArithmeticTest, AHoleIsMarkedOnlyWhenItsScoreAndParAreNumbers)
{
    // Hole indices here start at 0, so hole 0 reads par "4", hole 1 the letters "x", hole 2 an
    // empty par, hole 3 "3", and hole 6 "-1".
    const ScorecardList pars{"4", "x", "", "3", "0", "", "-1"};
    struct Case {
        const char* name;
        std::string score;
        size_t hole;
        std::optional<ScoreMarker> marker;
    };
    for (const Case& c : {
             // A result appears only when both texts read as integers and the list has an entry at
             // that index; index 9 lies past the seven pars. In the last two cases score minus par
             // leaves the int range, for example 2147483647 − (−1) = 2147483648, and the marker of
             // that sign is still expected.
             Case{"birdie", "3", 0, ScoreMarker::circle},
             Case{"par", "4", 0, ScoreMarker::none},
             Case{"a signed score reads", "+6", 0, ScoreMarker::doubleSquare},
             Case{"emptied score", "", 0, std::nullopt},
             Case{"letters", "x", 0, std::nullopt},
             Case{"par of letters", "4", 1, std::nullopt},
             Case{"empty par", "4", 2, std::nullopt},
             Case{"a hole the list has no par for", "4", 9, std::nullopt},
             Case{"the largest score on a negative par", "2147483647", 6, ScoreMarker::doubleSquare},
             Case{"the smallest score on a positive par", "-2147483648", 3, ScoreMarker::doubleCircle},
         })
        EXPECT_EQ(tarvel::scoreMarkerOfHole(c.score, pars, c.hole), c.marker) << c.name;
}

TEST(ScorecardArithmeticTest, YardsTakeThreeDigitsAndOnlyHoleCellsOutsideTheHoleRowTakeTouches)
{
    // Yards allow three digits; par and score allow one each.
    EXPECT_EQ(tarvel::digitLimit(CardRow::yards), 3u);
    EXPECT_EQ(tarvel::digitLimit(CardRow::par), 1u);
    EXPECT_EQ(tarvel::digitLimit(CardRow::score), 1u);
    for (CardRow row : {CardRow::hole, CardRow::yards, CardRow::par, CardRow::score}) {
        // Every position from the label to the total is checked. Only positions 1 to 9 count as
        // holes, and no cell in the hole-number row takes touches.
        for (int position = tarvel::labelPosition; position <= tarvel::totalPosition; ++position) {
            bool hole = position >= 1 && position <= 9;
            EXPECT_EQ(tarvel::takesTouches(row, position), hole && row != CardRow::hole)
                << static_cast<int>(row) << " at " << position;
        }
    }
}

TEST(ScorecardArithmeticTest, FocusRunsThroughTheShownHolesOfYardsThenParThenScore)
{
    struct Case {
        const char* name;
        CardCell from;
        int holes;
        std::optional<CardCell> to;
    };
    for (const Case& c : {
             // Focus walks the shown holes of a row, then jumps to hole 1 of the next row in the
             // order yards, par, score. Holes past the shown count are never entered: with 3
             // holes, par 3 goes straight to score 1. On the last shown score the result is
             // nullopt.
             Case{"next yards", {CardRow::yards, 1}, 9, CardCell{CardRow::yards, 2}},
             Case{"last yards to the first par", {CardRow::yards, 9}, 9, CardCell{CardRow::par, 1}},
             Case{"fifth par of five to the first score", {CardRow::par, 5}, 5, CardCell{CardRow::score, 1}},
             Case{"a hidden hole is skipped", {CardRow::par, 3}, 3, CardCell{CardRow::score, 1}},
             Case{"last shown score keeps the focus", {CardRow::score, 5}, 5, std::nullopt},
             Case{"last score of nine keeps the focus", {CardRow::score, 9}, 9, std::nullopt},
             Case{"inside the score row", {CardRow::score, 2}, 3, CardCell{CardRow::score, 3}},
         })
        EXPECT_EQ(tarvel::cellAfter(c.from, c.holes), c.to) << c.name;
}

TEST(ScorecardArithmeticTest, TheFirstHoleLiesBetweenOneAndTheLastStartThatEndsByEighteen)
{
    struct Case {
        int holes;
        int largest;
    };
    // The largest start is 19 minus the hole count, so the card still ends by hole 18 (9 holes
    // gives 10, 3 gives 16). It is never below 1, so 18 and 30 holes both give 1.
    for (const Case& c : {Case{9, 10}, Case{5, 14}, Case{3, 16}, Case{18, 1}, Case{30, 1}})
        EXPECT_EQ(tarvel::largestFirstHole(c.holes), c.largest) << c.holes;

    struct Shown {
        int wanted;
        int holes;
        int first;
    };
    // The wanted start is clamped into 1 to largestFirstHole: 16 of 9 holes becomes 10, 17 of 3
    // becomes 16, and 0 and -4 become 1.
    for (const Shown& c : {Shown{1, 9, 1}, Shown{10, 9, 10}, Shown{16, 9, 10}, Shown{16, 3, 16}, Shown{0, 3, 1},
                           Shown{-4, 9, 1}, Shown{17, 3, 16}})
        EXPECT_EQ(tarvel::firstHoleShown(c.wanted, c.holes), c.first) << c.wanted << " of " << c.holes;
}

TEST(ScorecardArithmeticTest, HoleNumbersCountOnFromTheFirstAndTheTotalReadsOutOrIn)
{
    using Texts = std::vector<std::string>;
    struct Case {
        int first;
        int holes;
        Texts texts;
        std::string total;
    };
    for (const Case& c : {
             // There are always nine texts: `holes` of them count on from the first hole, and the
             // rest are empty. The title depends only on the first hole; 9 of 5 still reads "Out"
             // even though it runs to 13, and the cases put the switch between first holes 9 and
             // 10.
             Case{1, 9, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "Out"},
             Case{10, 9, {"10", "11", "12", "13", "14", "15", "16", "17", "18"}, "In"},
             Case{16, 3, {"16", "17", "18", "", "", "", "", "", ""}, "In"},
             Case{7, 3, {"7", "8", "9", "", "", "", "", "", ""}, "Out"},
             Case{9, 5, {"9", "10", "11", "12", "13", "", "", "", ""}, "Out"},
         }) {
        EXPECT_EQ(tarvel::holeNumberTexts(c.first, c.holes), c.texts) << c.first << " of " << c.holes;
        EXPECT_EQ(tarvel::totalColumnTitle(c.first), c.total) << c.first;
    }
}

} // namespace
