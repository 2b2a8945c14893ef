/*
 * A View that draws one string with its font, colour, alignment, line count and break mode, and
 * reports the measured text as its intrinsic content size. Setters that change the measurement
 * (text, font, line count, preferred wrap width) go through textChanged, which invalidates the
 * intrinsic size and redraws. Colour, alignment and break mode only redraw. A multi-line label
 * with no preferred width learns its wrap width in layoutSubviews, which invalidates the intrinsic
 * size whenever the bounds width changes.
 */
#include "kit/ui/Label.h"

#include "kit/graphics/TextLayout.h"
#include "kit/ui/Window.h"

#include <cmath>

namespace kit {

namespace {

// Rounds up to the pixel grid. The 1e-9 keeps a value already on the grid from stepping up through
// float noise. For example, 10.2 at scale 2 gives ceil(20.4)/2 = 10.5, while 10.5 stays 10.5.
double ceilToPixel(double value, double scale) { return std::ceil(value * scale - 1e-9) / scale; }

} // namespace

Label::Label()
{
    // Hugging is set on both axes, and the label takes no user interaction.
    setContentHuggingPriority(251, LayoutAxis::horizontal);
    setContentHuggingPriority(251, LayoutAxis::vertical);
    setUserInteractionEnabled(false);
}

// The delegating constructor applies the defaults first. text_ is then assigned directly, without
// textChanged's invalidation.
Label::Label(std::string text) : Label() { text_ = std::move(text); }

void Label::textChanged()
{
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Label::setText(std::string text)
{
    // Unchanged text returns early, so there is no relayout or redraw.
    if (text == text_)
        return;
    text_ = std::move(text);
    textChanged();
}

void Label::setFont(Font font)
{
    if (font == font_)
        return;
    font_ = font;
    textChanged();
}

void Label::setTextColor(Color color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    if (lines == numberOfLines_)
        return;
    numberOfLines_ = lines;
    textChanged();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

void Label::setPreferredMaxLayoutWidth(double width)
{
    // There is no equality check here, so every call invalidates the intrinsic size, even with the
    // same width.
    preferredMaxLayoutWidth_ = width;
    textChanged();
}

Size Label::measured(double maxWidth) const
{
    // Empty text measures 0×0, whatever the font.
    if (text_.empty())
        return {0, 0};
    // Outside a window, the current device profile's scale is used.
    double scale = window() ? window()->scale() : DeviceProfile::current().scale;
    Size size = measureText(text_, font_, maxWidth, numberOfLines_);
    return {ceilToPixel(size.width, scale), ceilToPixel(size.height, scale)};
}

// Wrapped text takes its height from the width it wraps at: the preferred one, else the width the label
// was last given (a second layout pass follows when that width changes).
Size Label::intrinsicContentSize() const
{
    double wrapWidth = 0;
    if (numberOfLines_ != 1)
        wrapWidth = preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : wrappedAtWidth_;
    return measured(wrapWidth);
}

void Label::layoutSubviews()
{
    View::layoutSubviews();
    // The first pass measures at the stored width, which starts at 0. When the bounds width
    // differs, it is stored and the intrinsic size is invalidated, so the next pass measures at
    // that width. Once the two widths agree nothing is invalidated, so a stable width does not
    // loop.
    if (numberOfLines_ != 1 && preferredMaxLayoutWidth_ == 0 && bounds().width() != wrappedAtWidth_) {
        wrappedAtWidth_ = bounds().width();
        invalidateIntrinsicContentSize();
    }
}

// The offered width is used only when the label may wrap.
Size Label::sizeThatFits(Size size) const { return measured(numberOfLines_ == 1 ? 0 : size.width); }

LayoutItem::BaselineOffset Label::baselineOffset(LayoutAttribute) const
{
    // First and last baseline are the same: half the height plus ascender − lineHeight/2, measured
    // from the top. For example, ascender 16 and line height 20 put the baseline 6 below the
    // vertical centre.
    return {0.5, font_.ascender() - font_.lineHeight() / 2};
}

void Label::draw(QPainter& painter, const RenderContext&) const
{
    // Empty text draws nothing.
    if (text_.empty())
        return;
    TextStyle style{font_, textColor_, alignment_, numberOfLines_, lineBreakMode_};
    detail::drawText(painter, text_, bounds(), style, effectiveUserInterfaceStyle());
}

} // namespace kit
