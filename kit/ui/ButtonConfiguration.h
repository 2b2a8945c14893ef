#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/SymbolImage.h"

#include <optional>
#include <string>

namespace kit {

// How a configured button looks: its content, its colours and its insets. The styles differ in the
// background they give the content (none, grey, a tint wash, the tint itself).
struct ButtonConfiguration {
    enum class Style { plain, gray, tinted, filled };
    enum class ImagePlacement { leading, trailing };
    enum class CornerStyle { fixed, small, medium, large, capsule };

    static ButtonConfiguration plain() { return ButtonConfiguration(Style::plain); }
    static ButtonConfiguration gray() { return ButtonConfiguration(Style::gray); }
    static ButtonConfiguration tinted() { return ButtonConfiguration(Style::tinted); }
    static ButtonConfiguration filled() { return ButtonConfiguration(Style::filled); }

    Style style = Style::plain;
    std::string title;
    std::optional<Font> titleFont;
    Image image;
    // A symbol image is drawn again with this configuration.
    std::optional<SymbolConfiguration> preferredSymbolConfigurationForImage;
    ImagePlacement imagePlacement = ImagePlacement::leading;
    double imagePadding = 0;
    std::optional<Color> baseForegroundColor;
    std::optional<Color> baseBackgroundColor;
    CornerStyle cornerStyle = CornerStyle::medium;
    double cornerRadius = 0; // for the fixed style
    EdgeInsets contentInsets{6, 12, 6, 12};

    friend bool operator==(const ButtonConfiguration&, const ButtonConfiguration&) = default;

private:
    explicit ButtonConfiguration(Style s) : style(s) {}
};

} // namespace kit
