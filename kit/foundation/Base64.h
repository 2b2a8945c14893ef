#pragma once

#include "kit/foundation/Data.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

std::string base64Encoded(const Data& data);
// Whitespace is skipped; any other character outside the alphabet, or bad padding, gives nothing.
std::optional<Data> base64Decoded(std::string_view text);

} // namespace kit
