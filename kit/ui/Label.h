#pragma once

#include "kit/graphics/Font.h"
#include "kit/graphics/Text.h"
#include "kit/ui/View.h"

#include <string>

namespace kit {

// Read-only text: one line truncated at the tail by default, or wrapped onto `numberOfLines` lines (0: as
// many as the text needs). Its intrinsic size is the text's, on the pixel grid.
class Label : public View {
public:
    Label();
    explicit Label(std::string text);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(Font font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    // The width multi-line text wraps at for its intrinsic size; 0: the label's own width.
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width);

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    BaselineOffset baselineOffset(LayoutAttribute baseline) const override;
    void draw(QPainter& painter, const RenderContext& context) const override;
    void layoutSubviews() override;
    std::string typeName() const override { return "Label"; }

private:
    void textChanged();
    Size measured(double maxWidth) const;

    std::string text_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::label();
    TextAlignment alignment_ = TextAlignment::natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::byTruncatingTail;
    double preferredMaxLayoutWidth_ = 0;
    double wrappedAtWidth_ = 0;
};

} // namespace kit
