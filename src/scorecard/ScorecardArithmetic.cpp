/*
 * Works out the totals, score markers, digit limits, focus order and hole numbering from the
 * entries' texts, reading each one through decimalInteger. Entries that do not read as numbers
 * count as zero in a sum and give no marker.
 */
#include "src/scorecard/ScorecardArithmetic.h"

#include "src/scorecard/ScorecardNumbers.h"

#include <algorithm>

namespace tarvel {

namespace {

constexpr int lastHoleOfARound = 18;
constexpr int firstHoleOfTheBackNine = 10;

} // namespace

std::int64_t sumOfHoles(const ScorecardList& list)
{
    std::int64_t sum = 0;
    // Writing `i + 1 < size` instead of `i < size - 1` keeps an empty list from wrapping the
    // unsigned size; an empty or one-entry list sums to 0.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        sum += decimalInteger(list[i]).value_or(0);
    return sum;
}

ScoreMarker scoreMarker(std::int64_t scoreMinusPar)
{
    if (scoreMinusPar == 0)
        return ScoreMarker::none;
    // Par 5 played in 3 gives −2, a double circle; in 4 it gives −1, a single circle.
    if (scoreMinusPar < 0)
        return scoreMinusPar == -1 ? ScoreMarker::circle : ScoreMarker::doubleCircle;
    return scoreMinusPar == 1 ? ScoreMarker::square : ScoreMarker::doubleSquare;
}

std::optional<ScoreMarker> scoreMarkerOfHole(const std::string& score, const ScorecardList& pars, size_t hole)
{
    if (hole >= pars.size())
        return std::nullopt;
    auto strokes = decimalInteger(score);
    auto par = decimalInteger(pars[hole]);
    if (!strokes || !par)
        return std::nullopt;
    // Both values are widened before subtracting, so even the extreme ints cannot overflow the
    // difference.
    return scoreMarker(std::int64_t{*strokes} - *par);
}

bool isCircle(ScoreMarker marker) { return marker == ScoreMarker::circle || marker == ScoreMarker::doubleCircle; }

bool isDouble(ScoreMarker marker)
{
    return marker == ScoreMarker::doubleCircle || marker == ScoreMarker::doubleSquare;
}

size_t digitLimit(CardRow row) { return row == CardRow::yards ? 3 : 1; }

bool takesTouches(CardRow row, int position)
{
    // The cell must lie strictly between the label at 0 and the total at 10, and the hole row
    // never takes touches.
    return row != CardRow::hole && position > labelPosition && position < totalPosition;
}

std::optional<CardCell> cellAfter(CardCell cell, int holes)
{
    // With 5 holes, yards at position 3 moves to position 4; yards at position 5 is not below 5,
    // so the focus moves to par at position 1.
    if (cell.position < holes && takesTouches(cell.row, cell.position + 1))
        return CardCell{cell.row, cell.position + 1};
    auto next = static_cast<size_t>(cell.row) + 1;
    // The score row is the last row, so its last shown hole leads nowhere.
    if (next >= cardRowCount)
        return std::nullopt;
    auto nextRow = static_cast<CardRow>(next);
    for (int position = labelPosition + 1; position <= holes - 1; ++position) {
        if (takesTouches(nextRow, position))
            return CardCell{nextRow, position};
    }
    return std::nullopt;
}

// Nine holes allow a start at hole 10 at the latest (18 + 1 − 9), and three holes allow a start at
// hole 16.
int largestFirstHole(int holes) { return std::max(lastHoleOfARound + 1 - holes, 1); }

// Asking for hole 14 with nine holes gives 10; the lower bound never exceeds the upper one,
// because largestFirstHole is at least 1.
int firstHoleShown(int wanted, int holes) { return std::clamp(wanted, 1, largestFirstHole(holes)); }

std::vector<std::string> holeNumberTexts(int first, int holes)
{
    std::vector<std::string> texts;
    // Nine texts are always made: starting at hole 10 with 3 holes gives "10", "11", "12" and six
    // empty texts.
    for (int hole = 1; hole <= mostHoles; ++hole)
        texts.push_back(hole <= holes ? std::to_string(first + hole - 1) : "");
    return texts;
}

// A start at hole 10 or later gives "In".
std::string totalColumnTitle(int first) { return first < firstHoleOfTheBackNine ? outTitle : inTitle; }

} // namespace tarvel
