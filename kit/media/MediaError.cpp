/*
 * Builds errors of the media domain and reads their codes back; an error of any other domain maps
 * to `unknown`.
 */
#include "kit/media/MediaError.h"

namespace kit {

Error mediaError(MediaErrorCode code, std::string description)
{
    return Error{mediaErrorDomain, static_cast<long>(code), std::move(description)};
}

MediaErrorCode mediaErrorCode(const Error& error)
{
    if (error.domain != mediaErrorDomain)
        return MediaErrorCode::unknown;
    return static_cast<MediaErrorCode>(error.code);
}

} // namespace kit
