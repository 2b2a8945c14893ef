/*
 * Turns scorecard screenshots into a timed overlay. Each frame is drawn on a rounded tinted card
 * and paired with its hole's end time to make a schedule. The schedule is sorted, then flattened
 * into the key times and images of a discrete keyframe animation over the composition's length.
 */
#include "src/export/OverlaySchedule.h"

#include "kit/graphics/GraphicsContext.h"

#include <algorithm>

namespace tarvel {

namespace {

constexpr double tintCornerRadius = 6;
// Unmarked frames start here, so they sort after every timestamp below 999 s.
constexpr double unmarkedStartSeconds = 999;

} // namespace

std::vector<kit::Image> tintScreenshots(const std::vector<kit::Image>& frames, kit::Color color)
{
    std::vector<kit::Image> tinted;
    for (const auto& frame : frames) {
        // The context is transparent, so outside the rounded corners nothing is drawn. The card is
        // filled before the frame, so the screenshot sits over the tint.
        kit::GraphicsContext context(frame.size(), frame.scale(), kit::ContextOpacity::transparent);
        kit::Rect card{0, 0, frame.size().width, frame.size().height};
        context.fillRoundedRect(card, tintCornerRadius, color);
        context.drawImage(frame, card);
        kit::Image image = context.image();
        if (!image.isEmpty())
            tinted.push_back(std::move(image));
    }
    return tinted;
}

ScheduleEntry makeScheduleEntry(size_t position, kit::Image tinted, const std::vector<double>& timestamps)
{
    double seconds = position < timestamps.size() ? timestamps[position] : unmarkedStartSeconds;
    // With a timescale of 1 the start is held in whole seconds.
    return {std::move(tinted), kit::MediaTime::makeWithSeconds(seconds, 1)};
}

std::vector<ScheduleEntry> makeSchedule(const std::vector<kit::Image>& tinted, const std::vector<double>& timestamps)
{
    std::vector<ScheduleEntry> schedule;
    for (size_t i = 0; i < tinted.size(); ++i)
        schedule.push_back(makeScheduleEntry(i, tinted[i], timestamps));
    return schedule;
}

std::vector<ScheduleEntry> sortedSchedule(std::vector<ScheduleEntry> schedule)
{
    // Stable, so frames with equal starts keep their order, e.g. several unmarked frames all at
    // 999 s.
    std::stable_sort(schedule.begin(), schedule.end(), [](const ScheduleEntry& a, const ScheduleEntry& b) {
        return a.start.seconds() < b.start.seconds();
    });
    return schedule;
}

OverlayKeyframes overlayKeyframes(const std::vector<ScheduleEntry>& sorted, double durationSeconds)
{
    OverlayKeyframes keyframes;
    // With no frames there are no key times and no values, and the caller then adds no animation.
    if (sorted.empty())
        return keyframes;
    keyframes.keyTimes.push_back(0);
    for (const auto& entry : sorted)
        keyframes.keyTimes.push_back(entry.start.seconds() / durationSeconds);
    if (keyframes.keyTimes.back() < 1.0)
        keyframes.keyTimes.push_back(1.0);
    // The first frame is also shown from time 0, before its own start time.
    keyframes.values.push_back(sorted.front().image);
    for (size_t i = 1; i < sorted.size(); ++i)
        keyframes.values.push_back(sorted[i].image);
    keyframes.values.push_back(sorted.back().image);
    return keyframes;
}

} // namespace tarvel
