#pragma once

// Media time at the stream boundary: FFmpeg timestamps in a stream's time base become kit media times
// once, here, and back.

#include "kit/media/MediaTime.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <cstdint>

namespace kit::ffmpeg {

// The stream's own timescale when its time base is 1/n; invalid for AV_NOPTS_VALUE.
MediaTime mediaTime(int64_t timestamp, AVRational timeBase);
enum class TimestampRounding { nearest, down, up };

// The timestamp in `timeBase`, rounded as asked; saturates for infinities. A search for the frame shown at
// a time rounds down, so that a time just before a frame never lands on it.
int64_t timestamp(const MediaTime& time, AVRational timeBase, TimestampRounding rounding = TimestampRounding::nearest);

// A stream's timestamps as media times counted from the movie's own start, and back. `origin` is the
// stream's timestamp of that start (see Demuxer::clock).
class StreamClock {
public:
    StreamClock(AVRational timeBase, int64_t origin) : timeBase_(timeBase), origin_(origin) {}

    AVRational timeBase() const { return timeBase_; }
    int64_t origin() const { return origin_; }
    // Invalid for AV_NOPTS_VALUE.
    MediaTime mediaTime(int64_t timestamp) const;
    // AV_NOPTS_VALUE for a time that is not numeric; saturates for infinities.
    int64_t timestamp(const MediaTime& time, TimestampRounding rounding = TimestampRounding::nearest) const;

private:
    AVRational timeBase_;
    int64_t origin_;
};

} // namespace kit::ffmpeg
