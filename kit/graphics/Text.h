#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"

#include <string_view>

namespace kit {

enum class TextAlignment { natural, left, center, right };
enum class LineBreakMode { byWordWrapping, byTruncatingTail, byClipping };

// How a label lays out its text: lines are centred vertically in the rect they are drawn in.
struct TextStyle {
    Font font;
    Color color = Color::label();
    TextAlignment alignment = TextAlignment::natural;
    int numberOfLines = 1; // 0: as many as the text needs
    LineBreakMode lineBreakMode = LineBreakMode::byTruncatingTail;
};

// The size text takes when laid out as a label lays it out: words wrap at `maxWidth` (0: no limit) onto at
// most `numberOfLines` lines (0: no limit); "\n" starts a new line.
Size measureText(std::string_view text, const Font& font, double maxWidth = 0, int numberOfLines = 1);

} // namespace kit
