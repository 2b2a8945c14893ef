#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"

#include <optional>

namespace kit {

// How a title is drawn: its colour and font, each when set.
struct TextAttributes {
    std::optional<Color> foregroundColor;
    std::optional<Font> font;
    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

// The looks of a navigation bar: its background (the translucent bar material by default, opaque, or
// none) with a colour over it, the hairline along its bottom, and its title attributes.
struct NavigationBarAppearance {
    enum class Background { material, opaque, transparent };

    void configureWithDefaultBackground() { *this = NavigationBarAppearance(); }
    void configureWithOpaqueBackground() { *this = NavigationBarAppearance(Background::opaque); }
    void configureWithTransparentBackground() { *this = NavigationBarAppearance(Background::transparent); }

    Background background = Background::material;
    std::optional<Color> backgroundColor;
    // None: no hairline.
    std::optional<Color> shadowColor = Color::rgba(0, 0, 0, 0.3);
    TextAttributes titleTextAttributes;
    TextAttributes largeTitleTextAttributes;

    NavigationBarAppearance() = default;
    friend bool operator==(const NavigationBarAppearance&, const NavigationBarAppearance&) = default;

private:
    explicit NavigationBarAppearance(Background b)
        : background(b), shadowColor(b == Background::transparent ? std::nullopt : std::optional<Color>(Color::rgba(0, 0, 0, 0.3)))
    {
    }
};

} // namespace kit
