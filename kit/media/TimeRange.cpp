/*
 * Checks a range's two times and the sign of its duration; a duration that is not numeric passes,
 * and containsTime is false for any invalid range.
 */
#include "kit/media/TimeRange.h"

namespace kit {

bool TimeRange::isValid() const
{
    if (!start.isValid() || !duration.isValid())
        return false;
    return !duration.isNumeric() || duration.value >= 0;
}

bool TimeRange::containsTime(const MediaTime& time) const
{
    return isValid() && start <= time && time < end();
}

std::string TimeRange::description() const
{
    return "{" + start.description() + ", " + duration.description() + "}";
}

} // namespace kit
