#pragma once

#include "kit/foundation/PropertyList.h"
#include "kit/foundation/Result.h"

#include <string>
#include <string_view>

namespace kit {

// The XML property-list format (the platform's DOCTYPE, tab indentation, UTF-8).
//
// Characters that XML 1.0 cannot carry (control characters other than tab and line feed) are written as
// character references, and a carriage return as &#13; so that it survives line-end normalisation;
// the reader accepts them back, so every string round-trips. Dates keep microseconds; reals round-trip
// exactly (shortest form, "+infinity", "-infinity", "nan").
namespace PropertyListSerialization {

std::string xmlData(const PropertyList& value);
// Reads a document whose root is any property-list value; malformed input gives an error of the domain
// "NSCocoaErrorDomain", code 3840.
Result<PropertyList> propertyList(std::string_view xml);

} // namespace PropertyListSerialization
} // namespace kit
