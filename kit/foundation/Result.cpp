/*
 * Formats an Error as one line: its domain, numeric code and quoted description.
 */
#include "kit/foundation/Result.h"

namespace kit {

std::string Error::description() const
{
    return "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" + localizedDescription + "\"";
}

} // namespace kit
