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

} // namespace kit::ffmpeg
