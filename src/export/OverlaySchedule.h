#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"
#include "kit/media/MediaTime.h"

#include <vector>

namespace tarvel {

// One tinted scorecard frame and the whole second from which it shows.
struct ScheduleEntry {
    kit::Image image;
    kit::MediaTime start;
};

// Each frame on a card of `color` (its alpha already the golfer's transparency) with rounded corners, the
// frame's own size; a frame that cannot be drawn is left out, so the result may be shorter.
std::vector<kit::Image> tintScreenshots(const std::vector<kit::Image>& frames, kit::Color color);

// Frame `position` starts at the hole-end time of that position, to the nearest second; a frame without a
// time (the last one always, and every one from the first unmarked hole) starts at 999 s.
ScheduleEntry makeScheduleEntry(size_t position, kit::Image tinted, const std::vector<double>& timestamps);
// One entry per tinted frame, in frame order (unsorted).
std::vector<ScheduleEntry> makeSchedule(const std::vector<kit::Image>& tinted, const std::vector<double>& timestamps);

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
