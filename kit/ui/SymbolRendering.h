#pragma once

// Drawing a symbol image again at another configuration; only kit/ui includes this.

#include "kit/graphics/Image.h"
#include "kit/graphics/SymbolImage.h"

#include <optional>

namespace kit::detail {

// The same symbol at the configuration; an image that is not a symbol comes back as it is.
Image withSymbolConfiguration(const Image& image, const SymbolConfiguration& configuration);

} // namespace kit::detail
