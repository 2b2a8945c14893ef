#include "src/export/OverlaySchedule.h"

#include <algorithm>

namespace tarvel {

std::vector<ScheduleEntry> sortedSchedule(std::vector<ScheduleEntry> schedule)
{
    std::stable_sort(schedule.begin(), schedule.end(), [](const ScheduleEntry& a, const ScheduleEntry& b) {
        return a.start.seconds() < b.start.seconds();
    });
    return schedule;
}

OverlayKeyframes overlayKeyframes(const std::vector<ScheduleEntry>& sorted, double durationSeconds)
{
    OverlayKeyframes keyframes;
    if (sorted.empty())
        return keyframes;
    keyframes.keyTimes.push_back(0);
    for (const auto& entry : sorted)
        keyframes.keyTimes.push_back(entry.start.seconds() / durationSeconds);
    if (keyframes.keyTimes.back() < 1.0)
        keyframes.keyTimes.push_back(1.0);
    keyframes.values.push_back(sorted.front().image);
    for (size_t i = 1; i < sorted.size(); ++i)
        keyframes.values.push_back(sorted[i].image);
    keyframes.values.push_back(sorted.back().image);
    return keyframes;
}

} // namespace tarvel
