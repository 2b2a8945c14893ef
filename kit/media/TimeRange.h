#pragma once

#include "kit/media/MediaTime.h"

#include <string>

namespace kit {

// A span of media time: [start, start + duration).
struct TimeRange {
    MediaTime start;
    MediaTime duration;

    static TimeRange make(MediaTime start, MediaTime duration) { return {start, duration}; }
    static TimeRange fromTimeToTime(MediaTime start, MediaTime end) { return {start, subtract(end, start)}; }
    static TimeRange invalidRange() { return {}; }
    static TimeRange zero() { return {MediaTime::zero(), MediaTime::zero()}; }

    MediaTime end() const { return add(start, duration); }
    // Both times valid and the duration not negative.
    bool isValid() const;
    bool isEmpty() const { return isValid() && duration == MediaTime::zero(); }
    // start <= time < end; an invalid range contains nothing.
    bool containsTime(const MediaTime& time) const;

    std::string description() const;

    // By value, time by time: 1/2 and 300/600 starts are the same start, and invalid equals invalid.
    friend bool operator==(const TimeRange& a, const TimeRange& b)
    {
        return a.start == b.start && a.duration == b.duration;
    }
};

} // namespace kit
