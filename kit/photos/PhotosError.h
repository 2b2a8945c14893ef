#pragma once

#include "kit/foundation/Result.h"

#include <string>

namespace kit {

// The photo library's errors (domain "PHPhotosErrorDomain", the platform's codes).
enum class PhotosErrorCode : long {
    internalError = -1,
    invalidResource = 3302,
    notEnoughSpace = 3305,
    accessRestricted = 3310,
    accessUserDenied = 3311,
    libraryUnavailable = 3114,
};

Error photosError(PhotosErrorCode code, std::string description);

} // namespace kit
