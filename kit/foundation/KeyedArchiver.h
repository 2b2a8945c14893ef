#pragma once

#include "kit/foundation/Data.h"
#include "kit/foundation/PropertyList.h"

namespace kit {

// Keyed archives of property-list values. The archive has the platform's keyed-archiver object layout
// ($archiver "NSKeyedArchiver", $version 100000, $objects, $top with "root"; arrays, dictionaries and
// dates as NSArray, NSDictionary and NSDate objects referring to their members by {CF$UID: n}), stored as
// an XML property list rather than the platform's binary one. Equal strings are stored once.
class KeyedArchiver {
public:
    static Data archivedData(const PropertyList& rootObject);
};

} // namespace kit
