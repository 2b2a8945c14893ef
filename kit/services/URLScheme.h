#pragma once

#include "kit/foundation/URL.h"

#include <string>

namespace kit {

// The URL's scheme in lower case; empty when it has none or when it is not a well-formed scheme name.
std::string normalizedScheme(const URL& url);

} // namespace kit
