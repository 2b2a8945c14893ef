/*
 * Declares the colour types. Rgba holds one straight colour, and Color pairs a light and a dark
 * Rgba that resolved() chooses between by InterfaceStyle. A plain colour stores the same Rgba
 * twice, so every accessor of Color works alike for both kinds, and equality compares both values.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Only dark picks the dark value; unspecified resolves as light.
enum class InterfaceStyle { unspecified, light, dark };

// Straight (not premultiplied) components in 0...1.
struct Rgba {
    double red = 0, green = 0, blue = 0, alpha = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
    uint32_t argb32() const; // 0xAARRGGBB, rounded
    // Uses the ITU-R BT.601 luma weights and ignores alpha: white gives 1, and pure green gives
    // 0.587.
    double luma() const { return 0.299 * red + 0.587 * green + 0.114 * blue; }
};

// A colour with a light and a dark value, resolved by the interface style that draws it. A plain colour has
// the same value in both.
class Color {
public:
    Color() = default; // clear
    // Builds a plain colour, the same value in both styles.
    static Color rgba(double r, double g, double b, double a = 1) { return Color(Rgba{r, g, b, a}); }
    static Color white(double w, double a = 1) { return rgba(w, w, w, a); }
    static Color fromHex(uint32_t rgb, double a = 1);
    static Color dynamic(Rgba light, Rgba dark) { return Color(light, dark); }

    Rgba resolved(InterfaceStyle style) const { return style == InterfaceStyle::dark ? dark_ : light_; }
    Rgba light() const { return light_; }
    Rgba dark() const { return dark_; }
    // Compares values, so dynamic(x, x) counts as plain.
    bool isDynamic() const { return !(light_ == dark_); }
    Color withAlphaComponent(double alpha) const;
    // Reads only the light value's alpha. withAlphaComponent keeps both alphas equal, but
    // dynamic() may not.
    double alpha() const { return light_.alpha; }

    // Two colours are equal only when their light values match and their dark values match.
    friend bool operator==(const Color&, const Color&) = default;

    static Color clear() { return {}; }
    static Color black() { return white(0); }
    static Color white() { return white(1); }
    static Color gray() { return white(0.5); }
    static Color lightGray() { return white(2.0 / 3.0); }
    static Color darkGray() { return white(1.0 / 3.0); }
    static Color red() { return rgba(1, 0, 0); }

    static Color label();
    static Color secondaryLabel();
    static Color tertiaryLabel();
    static Color placeholderText();
    static Color separator();
    static Color systemBackground();
    static Color secondarySystemBackground();
    static Color systemGroupedBackground();
    static Color secondarySystemGroupedBackground();
    static Color systemFill();
    static Color systemGray();
    static Color systemGray2();
    static Color systemGray3();
    static Color systemGray4();
    static Color systemGray5();
    static Color systemGray6();
    static Color systemBlue();
    static Color systemGreen();
    static Color systemYellow();
    static Color systemIndigo();
    static Color systemRed();
    static Color systemOrange();

private:
    // The constructors are private, so every colour comes from a factory. The one-value form fills
    // both styles.
    explicit Color(Rgba both) : light_(both), dark_(both) {}
    Color(Rgba light, Rgba dark) : light_(light), dark_(dark) {}

    Rgba light_;
    Rgba dark_;
};

} // namespace kit
