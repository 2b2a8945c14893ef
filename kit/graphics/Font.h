#pragma once

#include "kit/graphics/Geometry.h"

#include <string>
#include <string_view>

class QFont;

namespace kit {

enum class FontWeight { regular, medium, semibold, bold };

// A font of the system family (Inter) at a point size and weight.
class Font {
public:
    Font() = default; // the system font of 17 points, regular
    static Font systemFont(double pointSize, FontWeight weight = FontWeight::regular);
    static Font boldSystemFont(double pointSize) { return systemFont(pointSize, FontWeight::bold); }
    // The default label font of the platform.
    static Font preferredBody() { return systemFont(17); }

    double pointSize() const { return pointSize_; }
    FontWeight weight() const { return weight_; }
    Font withSize(double pointSize) const { return systemFont(pointSize, weight_); }

    double ascender() const;
    double descender() const; // negative, as the platform gives it
    double lineHeight() const;
    double capHeight() const;
    // The advance width and line height of one line of text, in points.
    Size measure(std::string_view text) const;

    QFont qfont() const; // for kit's own drawing code

    friend bool operator==(const Font&, const Font&) = default;

private:
    Font(double pointSize, FontWeight weight) : pointSize_(pointSize), weight_(weight) {}
    double pointSize_ = 17;
    FontWeight weight_ = FontWeight::regular;
};

} // namespace kit
