/*
 * Converts between FFmpeg timestamps in a stream's time base and MediaTime values, in both
 * directions. The free functions do the plain conversion, with AV_NOPTS_VALUE and invalid times
 * mapped to each other. StreamClock wraps them and shifts by its origin, so that stream timestamps
 * count from the movie's start.
 */
#include "kit/media/ffmpeg/TimeConversion.h"

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include <limits>

namespace kit::ffmpeg {

MediaTime mediaTime(int64_t timestamp, AVRational timeBase)
{
    // A non-positive numerator or denominator gives an invalid time instead of a division.
    if (timestamp == AV_NOPTS_VALUE || timeBase.num <= 0 || timeBase.den <= 0)
        return MediaTime::invalidTime();
    // A 1/90000 time base keeps the timestamp as the value, at timescale 90000.
    if (timeBase.num == 1)
        return MediaTime::make(timestamp, timeBase.den);
    // value * num / den at timescale den would overflow easily; rescale to the denominator instead.
    int64_t value = av_rescale_rnd(timestamp, timeBase.num, 1, AV_ROUND_NEAR_INF);
    return MediaTime::make(value, timeBase.den);
}

int64_t timestamp(const MediaTime& time, AVRational timeBase, TimestampRounding rounding)
{
    if (time.isPositiveInfinity())
        return std::numeric_limits<int64_t>::max();
    // min() + 1 keeps the result apart from AV_NOPTS_VALUE, which is INT64_MIN.
    if (time.isNegativeInfinity())
        return std::numeric_limits<int64_t>::min() + 1;
    if (!time.isNumeric())
        return AV_NOPTS_VALUE;
    AVRational source{1, time.timescale};
    AVRounding method = rounding == TimestampRounding::down ? AV_ROUND_DOWN
                        : rounding == TimestampRounding::up ? AV_ROUND_UP
                                                            : AV_ROUND_NEAR_INF;
    // PASS_MINMAX lets INT64_MIN and INT64_MAX through unchanged rather than rescaling them.
    return av_rescale_q_rnd(time.value, source, timeBase, static_cast<AVRounding>(method | AV_ROUND_PASS_MINMAX));
}

MediaTime StreamClock::mediaTime(int64_t timestamp) const
{
    if (timestamp == AV_NOPTS_VALUE)
        return MediaTime::invalidTime();
    // The origin is subtracted first, so the origin itself maps to zero.
    return ffmpeg::mediaTime(timestamp - origin_, timeBase_);
}

int64_t StreamClock::timestamp(const MediaTime& time, TimestampRounding rounding) const
{
    int64_t counted = ffmpeg::timestamp(time, timeBase_, rounding);
    // Infinities and AV_NOPTS_VALUE come back unshifted.
    if (counted == AV_NOPTS_VALUE || !time.isNumeric())
        return counted;
    int64_t stream;
    // On overflow, saturates to the same ends that are used for the infinities.
    if (__builtin_add_overflow(counted, origin_, &stream))
        return counted > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min() + 1;
    return stream;
}

} // namespace kit::ffmpeg
