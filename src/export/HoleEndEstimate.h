#pragma once

#include <string>
#include <vector>

namespace tarvel {

// When the golfer marked no hole end, the export estimates them: each hole gets time in proportion to
// its strokes, at least `minimumGap` seconds, nudged a little as the golfer's walks between holes tend to
// go, and none later than 1.5 s before the end of the video. `holeCount` values, non-decreasing.
std::vector<double> estimateHoleEndTimes(const std::vector<std::string>& scores, int holeCount, double duration,
                                         double minimumGap);

} // namespace tarvel
