#pragma once

#include "kit/graphics/Image.h"
#include "kit/media/MediaTime.h"

#include <vector>

namespace tarvel {

// One tinted scorecard frame and the whole second from which it shows.
struct ScheduleEntry {
    kit::Image image;
    kit::MediaTime start;
};

// Sorted by start, equal starts keeping their frame order.
std::vector<ScheduleEntry> sortedSchedule(std::vector<ScheduleEntry> schedule);

// The overlay's discrete "contents" keyframes for a composition of `durationSeconds`: key times 0, then
// each start as a fraction of the duration (and 1 when they end before it); the values are the sorted
// frames with the last one repeated.
struct OverlayKeyframes {
    std::vector<double> keyTimes;
    std::vector<kit::Image> values;
};
OverlayKeyframes overlayKeyframes(const std::vector<ScheduleEntry>& sorted, double durationSeconds);

} // namespace tarvel
