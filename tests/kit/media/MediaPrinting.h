#pragma once

#include "kit/media/MediaTime.h"
#include "kit/media/TimeRange.h"

#include <ostream>

namespace kit {

// Readable media times in test failures.
inline void PrintTo(const MediaTime& time, std::ostream* out) { *out << time.description(); }
inline void PrintTo(const TimeRange& range, std::ostream* out) { *out << range.description(); }

} // namespace kit
