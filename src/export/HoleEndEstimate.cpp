/*
 * Estimates when each hole ends in a round video from the golfer's scores. Each score that parses
 * as a whole number claims a share of the duration equal to its share of the total strokes, and
 * the running shares become target end times. The targets are then spread at least minimumGap
 * apart, shifted by a fixed amount for each hole that depends on how many holes there are, and
 * capped 1.5 s before the end. With no usable scores, the holes are spaced evenly instead.
 */
#include "src/export/HoleEndEstimate.h"

#include "kit/foundation/WholeNumber.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvel {

namespace {

std::vector<int64_t> parsedScores(const std::vector<std::string>& scores, int holeCount)
{
    std::vector<int64_t> parsed;
    // At most holeCount scores are read, and a negative count reads none. Text that is not a whole
    // number is skipped, so the scores after it move up one hole.
    size_t taken = std::min(scores.size(), static_cast<size_t>(std::max(holeCount, 0)));
    for (size_t i = 0; i < taken; ++i)
        if (auto value = kit::wholeNumber(scores[i]))
            parsed.push_back(*value);
    return parsed;
}

std::vector<double> evenlySpaced(int holeCount, double duration, double minimumGap, double cap)
{
    // With 3 holes over 40 s and a 5 s gap, the step is 10, giving 10, 20 and 30, all below the
    // 38.5 cap.
    double step = std::max(duration / (holeCount + 1), minimumGap);
    std::vector<double> times;
    for (int i = 1; i <= holeCount; ++i)
        times.push_back(std::min(step * i, cap));
    return times;
}

} // namespace

std::vector<double> estimateHoleEndTimes(const std::vector<std::string>& scores, int holeCount, double duration,
                                         double minimumGap)
{
    std::vector<int64_t> parsed = parsedScores(scores, holeCount);
    if (holeCount < 1)
        return {};
    double cap = std::max(duration - 1.5, 0.0);
    if (parsed.empty())
        return evenlySpaced(holeCount, duration, minimumGap, cap);

    // Scores near the 64-bit limits would overflow the sum; it stops at the limit instead.
    int64_t total = 0;
    for (int64_t score : parsed)
        if (__builtin_add_overflow(total, score, &total))
            total = score > 0 ? INT64_MAX : INT64_MIN;
    // A total of 1 or less, which zero or negative scores can give, divides by 1 instead, so no
    // division by zero or sign flip occurs.
    double divisor = total > 1 ? static_cast<double>(total) : 1.0;
    std::vector<double> cumulative{0};
    double running = 0;
    for (int64_t score : parsed) {
        running += static_cast<double>(score);
        cumulative.push_back(running / divisor * duration);
    }

    std::vector<double> raw{0};
    for (int k = 0; k < holeCount; ++k) {
        // Holes beyond the parsed scores reuse the last cumulative time, and the gap rule below
        // then pushes each one minimumGap further on.
        double target = cumulative[std::min(static_cast<size_t>(k + 1), parsed.size())];
        raw.push_back(target - raw.back() < minimumGap ? raw.back() + minimumGap : target);
    }

    std::vector<double> times;
    for (int m = 1; m <= holeCount; ++m) {
        double t = std::max(raw[static_cast<size_t>(m)] - 0.65 * m, 0.0);
        // With scores 4, 5 and 3 over 60 s, hole 1's raw end is 20. It becomes 19.35, then 21.45
        // after adding 0.35 × 6, and is returned as 23.45. With nine holes this term is zero; with
        // more, it pulls later holes earlier.
        t += 0.35 * m * (9 - holeCount);
        times.push_back(std::min(t + 2, cap));
    }
    return times;
}

} // namespace tarvel
