#include "kit/ui/TextField.h"

#include "kit/graphics/QtConversions.h"
#include "kit/graphics/RoundedRectPath.h"
#include "kit/graphics/TextLayout.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/TextEditing.h"
#include "kit/ui/Window.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double caretWidth = 2;
constexpr double selectionAlpha = 0.35;
constexpr double roundedInset = 7;
constexpr double roundedRectHeightPadding = 14;

Color fieldBackground() { return Color::dynamic({1, 1, 1, 1}, {0.11, 0.11, 0.118, 1}); }

} // namespace

TextField::TextField() = default;

void TextField::textChanged()
{
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void TextField::setText(std::string text)
{
    text_ = std::move(text);
    selection_ = {utf16Length(text_), 0};
    textChanged();
}

void TextField::setPlaceholder(std::string placeholder)
{
    placeholder_ = std::move(placeholder);
    textChanged();
}

void TextField::setFont(Font font)
{
    font_ = font;
    textChanged();
}

void TextField::setTextColor(Color color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(BorderStyle style)
{
    borderStyle_ = style;
    textChanged();
}

void TextField::setSelectedRange(TextRange range)
{
    std::size_t length = utf16Length(text_);
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    selection_ = range;
    setNeedsDisplay();
}

bool TextField::canBecomeFirstResponder() const { return window() != nullptr && isEnabled(); }

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto keepAlive = sharedControl();
    if (auto* d = delegate(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    if (!Control::becomeFirstResponder())
        return false;
    editing_ = true;
    selection_ = {utf16Length(text_), 0};
    setNeedsDisplay();
    if (auto* d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::editingDidBegin);
    Keyboard::inputDidBeginEditing(*this);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto keepAlive = sharedControl();
    if (auto* d = delegate(); d && !forcingEnd_ && !d->textFieldShouldEndEditing(*this))
        return false;
    if (!Control::resignFirstResponder())
        return false;
    editing_ = false;
    selection_ = {utf16Length(text_), 0};
    setNeedsDisplay();
    if (auto* d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::editingDidEnd);
    Keyboard::inputDidEndEditing(*this);
    return true;
}

bool TextField::resignWithoutAsking()
{
    forcingEnd_ = true;
    bool resigned = resignFirstResponder();
    forcingEnd_ = false;
    return resigned;
}

// A field that leaves the window stops being edited, as on the platform.
void TextField::willMoveToWindow(Window* newWindow)
{
    Control::willMoveToWindow(newWindow);
    if (!newWindow && isFirstResponder())
        resignWithoutAsking();
}

void TextField::replace(TextRange range, const std::string& replacement)
{
    auto keepAlive = sharedControl();
    if (auto* d = delegate(); d && !d->textFieldShouldChangeCharactersIn(*this, range, replacement))
        return;
    auto changed = replacingCharacters(text_, range, replacement);
    if (!changed || (range.length == 0 && replacement.empty()))
        return;
    text_ = std::move(*changed);
    selection_ = {range.location + utf16Length(replacement), 0};
    textChanged();
    sendActions(ControlEvent::editingChanged);
}

void TextField::insertText(const std::string& text)
{
    if (editing_)
        replace(selection_, text);
}

// Backspace asks the delegate even with nothing before the caret, as the platform does.
void TextField::deleteBackward()
{
    if (editing_)
        replace(detail::backspaceRange(text_, selection_), "");
}

void TextField::insertReturn()
{
    if (!editing_)
        return;
    auto keepAlive = sharedControl();
    if (auto* d = delegate(); d && !d->textFieldShouldReturn(*this))
        return;
    bool endsOnExit = hasActions(ControlEvent::editingDidEndOnExit);
    sendActions(ControlEvent::editingDidEndOnExit);
    if (endsOnExit)
        resignFirstResponder();
}

void TextField::selectAll()
{
    if (!text_.empty())
        setSelectedRange({0, utf16Length(text_)});
}

void TextField::endTracking(const Touch* touch, const Event* event)
{
    Control::endTracking(touch, event);
    if (touch)
        lastTouch_ = touch->locationIn(this);
}

// A tap begins editing; a tap on a field being edited puts the caret where it landed.
void TextField::sendTouchUpInside()
{
    auto keepAlive = sharedControl();
    Control::sendTouchUpInside();
    if (!isFirstResponder()) {
        becomeFirstResponder();
        return;
    }
    Rect rect = textRect();
    auto lines = detail::editLines(text_, font_, 0);
    double x = lastTouch_.x - detail::alignedLineX(rect, lines.front().width, alignment_);
    setSelectedRange({detail::offsetAt(lines.front(), font_, x), 0});
}

Rect TextField::textRect() const
{
    Rect b = bounds();
    if (borderStyle_ == BorderStyle::none)
        return b;
    return b.insetBy(roundedInset, 0);
}

Size TextField::intrinsicContentSize() const
{
    const std::string& shown = text_.empty() ? placeholder_ : text_;
    double scale = window() ? window()->scale() : DeviceProfile::current().scale;
    double width = std::ceil(measureText(shown, font_).width * scale) / scale;
    double height = std::ceil(font_.lineHeight() * scale) / scale;
    if (borderStyle_ != BorderStyle::none) {
        width += 2 * roundedInset;
        height += roundedRectHeightPadding;
    }
    return {width, height};
}

Size TextField::sizeThatFits(Size) const { return intrinsicContentSize(); }

void TextField::draw(QPainter& painter, const RenderContext&) const
{
    InterfaceStyle style = effectiveUserInterfaceStyle();
    Rect b = bounds();
    if (borderStyle_ == BorderStyle::roundedRect) {
        QPainterPath outline = detail::roundedRectPath(b.insetBy(0.25, 0.25), 5);
        painter.fillPath(outline, detail::toQt(fieldBackground().resolved(style)));
        QPen pen(detail::toQt(Color::separator().resolved(style)));
        pen.setWidthF(0.5);
        painter.strokePath(outline, pen);
    } else if (borderStyle_ == BorderStyle::line || borderStyle_ == BorderStyle::bezel) {
        QPen pen(detail::toQt(Color::label().resolved(style)));
        pen.setWidthF(1);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(detail::toQt(b.insetBy(0.5, 0.5)));
    }
    Rect rect = textRect();
    if (text_.empty()) {
        if (!placeholder_.empty()) {
            TextStyle placeholder{font_, Color::placeholderText(), alignment_, 1, LineBreakMode::byTruncatingTail};
            detail::drawText(painter, placeholder_, rect, placeholder, style);
        }
    }
    detail::EditLine line = detail::editLines(text_, font_, 0).front();
    double shift = 0;
    double lineX = detail::alignedLineX(rect, line.width, alignment_);
    double caretX = detail::caretOffset(line, font_, selection_.end());
    if (editing_ && line.width > rect.width()) {
        lineX = rect.x();
        shift = std::max(0.0, caretX - rect.width() + caretWidth);
    }
    double lineHeight = font_.lineHeight();
    double top = rect.midY() - lineHeight / 2;
    painter.save();
    painter.setClipRect(detail::toQt(b), Qt::IntersectClip);
    if (editing_ && selection_.length > 0) {
        double from = detail::caretOffset(line, font_, selection_.location);
        QRectF highlight(lineX - shift + from, top, caretX - from, lineHeight);
        painter.fillRect(highlight, detail::toQt(tintColor().withAlphaComponent(selectionAlpha).resolved(style)));
    }
    if (!text_.empty()) {
        LineBreakMode mode = editing_ ? LineBreakMode::byClipping : LineBreakMode::byTruncatingTail;
        Rect lineRect = editing_ && line.width > rect.width()
                            ? Rect{rect.x() - shift, rect.y(), line.width + 1, rect.height()}
                            : rect;
        detail::drawText(painter, text_, lineRect, {font_, textColor_, alignment_, 1, mode}, style);
    }
    if (editing_ && selection_.length == 0) {
        QRectF caret(lineX - shift + caretX - caretWidth / 2, top - 1, caretWidth, lineHeight + 2);
        painter.fillRect(caret, detail::toQt(tintColor().resolved(style)));
    }
    painter.restore();
}

} // namespace kit
