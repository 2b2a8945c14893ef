/*
 * Builds an Error in the platform's photos domain, using the enum's number as the code.
 */
#include "kit/photos/PhotosError.h"

namespace kit {

Error photosError(PhotosErrorCode code, std::string description)
{
    return Error{"PHPhotosErrorDomain", static_cast<long>(code), std::move(description)};
}

} // namespace kit
