#pragma once

#include "kit/foundation/PropertyList.h"
#include "kit/foundation/Result.h"

#include <string>
#include <string_view>
#include <vector>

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

// A document read as `propertyList` reads it, except that where the root is a dictionary, an entry whose
// value holds text that cannot be read (a bad number, date or base64) is left out rather than failing the
// whole document; `leftOutEntries` names each with why.
struct EntriesRead {
    PropertyList value;
    std::vector<std::string> leftOutEntries;
};
Result<EntriesRead> propertyListLeavingOutUnreadableEntries(std::string_view xml);

} // namespace PropertyListSerialization
} // namespace kit
