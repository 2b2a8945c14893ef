/*
 * Packs colour components into 32 bits, builds colours from hex values, and defines the named
 * interface colours as light and dark pairs.
 */
#include "kit/graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

uint32_t channel(double v)
{
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// Takes 8-bit channels, the form the palette below is written in, and a 0...1 alpha that defaults
// to opaque.
Rgba rgb8(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

Color pair(Rgba light, Rgba dark) { return Color::dynamic(light, dark); }

} // namespace

uint32_t Rgba::argb32() const
{
    // Example: red 1, green 0, blue 0 and alpha 0.5 pack as 0x80FF0000.
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

Color Color::fromHex(uint32_t rgb, double a)
{
    // Example: 0x336699 splits into 0x33, 0x66 and 0x99, that is 51, 102 and 153, which give 0.2,
    // 0.4 and 0.6.
    return rgba(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a);
}

// Replaces the alpha rather than scaling it, in both values. A dynamic colour stays dynamic, and
// any alpha already below 1 is overwritten.
Color Color::withAlphaComponent(double alpha) const
{
    Rgba l = light_, d = dark_;
    l.alpha = alpha;
    d.alpha = alpha;
    return Color(l, d);
}

// Each entry lists its light value first and its dark value second. Where the two are equal, as
// for systemGray, the result is not dynamic.
Color Color::label() { return pair(rgb8(0, 0, 0), rgb8(255, 255, 255)); }
Color Color::secondaryLabel() { return pair(rgb8(60, 60, 67, 0.6), rgb8(235, 235, 245, 0.6)); }
Color Color::tertiaryLabel() { return pair(rgb8(60, 60, 67, 0.3), rgb8(235, 235, 245, 0.3)); }
Color Color::placeholderText() { return pair(rgb8(60, 60, 67, 0.3), rgb8(235, 235, 245, 0.3)); }
Color Color::separator() { return pair(rgb8(60, 60, 67, 0.29), rgb8(84, 84, 88, 0.6)); }
Color Color::systemBackground() { return pair(rgb8(255, 255, 255), rgb8(0, 0, 0)); }
Color Color::secondarySystemBackground() { return pair(rgb8(242, 242, 247), rgb8(28, 28, 30)); }
Color Color::systemGroupedBackground() { return pair(rgb8(242, 242, 247), rgb8(0, 0, 0)); }
Color Color::secondarySystemGroupedBackground() { return pair(rgb8(255, 255, 255), rgb8(28, 28, 30)); }
Color Color::systemFill() { return pair(rgb8(120, 120, 128, 0.2), rgb8(120, 120, 128, 0.36)); }
Color Color::systemGray() { return pair(rgb8(142, 142, 147), rgb8(142, 142, 147)); }
Color Color::systemGray2() { return pair(rgb8(174, 174, 178), rgb8(99, 99, 102)); }
Color Color::systemGray3() { return pair(rgb8(199, 199, 204), rgb8(72, 72, 74)); }
Color Color::systemGray4() { return pair(rgb8(209, 209, 214), rgb8(58, 58, 60)); }
Color Color::systemGray5() { return pair(rgb8(229, 229, 234), rgb8(44, 44, 46)); }
Color Color::systemGray6() { return pair(rgb8(242, 242, 247), rgb8(28, 28, 30)); }
Color Color::systemBlue() { return pair(rgb8(0, 122, 255), rgb8(10, 132, 255)); }
Color Color::systemGreen() { return pair(rgb8(52, 199, 89), rgb8(48, 209, 88)); }
Color Color::systemYellow() { return pair(rgb8(255, 204, 0), rgb8(255, 214, 10)); }
Color Color::systemIndigo() { return pair(rgb8(88, 86, 214), rgb8(94, 92, 230)); }
Color Color::systemRed() { return pair(rgb8(255, 59, 48), rgb8(255, 69, 58)); }
Color Color::systemOrange() { return pair(rgb8(255, 149, 0), rgb8(255, 159, 10)); }

} // namespace kit
