#pragma once

#include "kit/graphics/Font.h"
#include "kit/graphics/Image.h"

#include <string>

namespace kit {

// Relative sizes of a symbol at the same point size, as the platform's symbol scales.
enum class SymbolScale { small, medium, large };

struct SymbolConfiguration {
    double pointSize = 17;
    FontWeight weight = FontWeight::regular;
    SymbolScale scale = SymbolScale::medium;
    friend bool operator==(const SymbolConfiguration&, const SymbolConfiguration&) = default;
};

// The system symbol of that name, drawn from assets/symbols/<name>.svg, as a template image whose glyph box
// is about the point size tall. Its pixels are at `displayScale`; drawn larger it renders again from the
// outline. Symbols of the same name and configuration are equal. A name without a symbol gives the empty
// image.
Image symbolImage(const std::string& name, SymbolConfiguration configuration = {}, double displayScale = 3);

} // namespace kit
