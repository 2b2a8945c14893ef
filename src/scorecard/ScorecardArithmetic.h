#pragma once

#include "src/scorecard/ScorecardLists.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the scorecard editor works out from its three lists and the number of holes, apart from any view:
// the totals, the score markers, how many digits a cell takes, where the focus goes next, the hole numbers
// and the first hole's range.
namespace tarvel {

inline constexpr int fewestHoles = 3;
inline constexpr int mostHoles = 9;
// The card's rows from the top, under the title row; `ViewController::rows` keeps this order.
enum class CardRow { hole, yards, par, score };
inline constexpr size_t cardRowCount = 4;
// A row's cells from the left: the label, one per hole, the total.
inline constexpr int labelPosition = 0;
inline constexpr int totalPosition = mostHoles + 1;
inline constexpr size_t cellsPerRow = totalPosition + 1;

// The sum of every entry but the last (the total slot) that reads as a decimal integer. Each entry fits an
// int, so the sum, wider, cannot overflow whatever the stored list holds.
std::int64_t sumOfHoles(const ScorecardList& list);

// A circle under par, two for an eagle or better; a square over par, two for a double bogey or worse.
enum class ScoreMarker { none, circle, doubleCircle, square, doubleSquare };
ScoreMarker scoreMarker(std::int64_t scoreMinusPar);
// The marker of a hole (0 for the first) whose cell reads `score`; nothing when the score or the hole's
// par is not a number, and such a hole keeps whatever marker it had.
std::optional<ScoreMarker> scoreMarkerOfHole(const std::string& score, const ScorecardList& pars, size_t hole);
bool isCircle(ScoreMarker marker);
bool isDouble(ScoreMarker marker);

// Yards take three digits; par and score one, so neither reaches 10.
size_t digitLimit(CardRow row);
// The hole cells of the yards, par and score rows; never a label, a total or a hole number.
bool takesTouches(CardRow row, int position);

struct CardCell {
    CardRow row;
    int position;
    friend bool operator==(const CardCell&, const CardCell&) = default;
};
// Where the focus goes once `cell` is complete with `holes` holes shown: the next shown hole of the row,
// else the first hole of the next row; nothing after the score row's last shown hole.
std::optional<CardCell> cellAfter(CardCell cell, int holes);

// The largest first hole for `holes` holes: a round ends on hole 18 at the latest.
int largestFirstHole(int holes);
// `wanted` brought into 1 ... largestFirstHole(holes).
int firstHoleShown(int wanted, int holes);
// The texts of the hole row's nine hole cells: the numbers from `first`, empty beyond `holes`.
std::vector<std::string> holeNumberTexts(int first, int holes);
// The total column's title: "Out" for a front-nine start, "In" from hole 10 on.
inline constexpr const char* outTitle = "Out";
inline constexpr const char* inTitle = "In";
std::string totalColumnTitle(int first);

} // namespace tarvel
