#pragma once

// How the defaults store's typed getters read a stored value. Integers, reals and Booleans stand for one
// another (the platform keeps them as one number type); a string counts when it wholly spells a number
// ("12", "-3", "2.5", no exponent) or, for a Boolean, "YES" or "true" in any case. Anything else reads as
// absent: nothing, 0, false or 0.0. Only kit/foundation includes this.

#include "kit/foundation/PropertyList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kit::detail {

std::optional<std::string> stringOf(const PropertyList& value);
// A real is cut toward zero, and one beyond 64 bits reads as the nearest end.
std::int64_t integerOf(const PropertyList& value);
bool boolOf(const PropertyList& value);
double doubleOf(const PropertyList& value);

} // namespace kit::detail
