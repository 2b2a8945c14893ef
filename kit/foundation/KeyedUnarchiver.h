#pragma once

#include "kit/foundation/Data.h"
#include "kit/foundation/PropertyList.h"
#include "kit/foundation/Result.h"

namespace kit {

// Reads an archive made by `KeyedArchiver`. Only property-list classes are decoded (NSString, NSNumber,
// NSData, NSDate, NSArray, NSDictionary and their mutable forms); anything else, a dangling or circular
// reference, a nil member or a malformed archive is an error of the domain "NSCocoaErrorDomain",
// code 4864. Nothing but property-list values is ever made.
class KeyedUnarchiver {
public:
    static Result<PropertyList> unarchiveTopLevelObject(const Data& data);
};

} // namespace kit
