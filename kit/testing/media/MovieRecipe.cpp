#include "kit/testing/media/MovieRecipe.h"

namespace kit::testing {

namespace {

constexpr int variableTimescale = 600;
constexpr int variableDurations[] = {20, 10, 30};

} // namespace

// Gives the presentation time of a frame. With a variable frame rate it adds up durations that
// cycle 20, 10, 30 on a 600-tick clock, so frame 3 starts at 60/600 = 0.1 s. Otherwise frame 1 of
// 60000/1001 fps is at 1001/60000 s.
MediaTime MovieRecipe::frameTime(int index) const
{
    if (!variableFrameRate)
        return MediaTime::make(static_cast<int64_t>(index) * frameRateDenominator, frameRateNumerator);
    int64_t ticks = 0;
    for (int i = 0; i < index; ++i)
        ticks += variableDurations[i % 3];
    return MediaTime::make(ticks, variableTimescale);
}

} // namespace kit::testing
