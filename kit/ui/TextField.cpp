/*
 * Implements a single-line editable text control that passes editing and first-responder requests
 * to its `EditableTextInput` editor. The editor's client callbacks come back here. The `should…`
 * calls ask the weakly held delegate, and when there is no delegate the answer is yes. The `did…`
 * calls tell the delegate first and then send the matching control events. While the field is
 * first responder, touch tracking turns points into text offsets for the editor; a touch-up makes
 * the field first responder. `draw` paints the border, the placeholder or the text as one
 * unwrapped line, and the selection highlight or the caret.
 */
#include "kit/ui/TextField.h"

#include "kit/graphics/QtConversions.h"
#include "kit/graphics/RoundedRectPath.h"
#include "kit/graphics/TextLayout.h"
#include "kit/ui/EditableTextDrawing.h"
#include "kit/ui/TextEditing.h"
#include "kit/ui/Window.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// The horizontal padding inside every bordered style, and the extra height added to the line
// height.
constexpr double roundedInset = 7;
constexpr double roundedRectHeightPadding = 14;

// `draw` resolves this against the interface style.
Color fieldBackground() { return Color::dynamic({1, 1, 1, 1}, {0.11, 0.11, 0.118, 1}); }

} // namespace

TextField::TextField() : EditableTextInput(*this, *this, EditableText::CaretWhenEnded::movesToEnd) {}

void TextField::setPlaceholder(std::string placeholder)
{
    placeholder_ = std::move(placeholder);
    // The placeholder, the font and the border change the text metrics, so the editor is told the
    // layout changed. A colour or an alignment change only needs a redraw.
    editor().layoutChanged();
}

void TextField::setFont(Font font)
{
    font_ = font;
    editor().layoutChanged();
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
    editor().layoutChanged();
}

// The field can become first responder only while it is in a window and enabled.
bool TextField::canBecomeFirstResponder() const { return window() != nullptr && isEnabled(); }

bool TextField::becomeFirstResponder() { return editor().becomeFirstResponder(); }

bool TextField::resignFirstResponder() { return editor().resignFirstResponder(); }

void TextField::willMoveToWindow(Window* newWindow)
{
    // The control's own handling runs before the editor's.
    Control::willMoveToWindow(newWindow);
    editor().willMoveToWindow(newWindow);
}

bool TextField::shouldBeginEditing()
{
    auto d = delegate();
    return !d || d->textFieldShouldBeginEditing(*this);
}

void TextField::didBeginEditing()
{
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    // The delegate hears of the change before the action targets do.
    sendActions(ControlEvent::editingDidBegin);
}

bool TextField::shouldEndEditing()
{
    auto d = delegate();
    return !d || d->textFieldShouldEndEditing(*this);
}

void TextField::didEndEditing()
{
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::editingDidEnd);
}

bool TextField::shouldChangeText(TextRange range, const std::string& replacement)
{
    auto d = delegate();
    return !d || d->textFieldShouldChangeCharactersIn(*this, range, replacement);
}

void TextField::insertReturn()
{
    if (!isEditing())
        return;
    // This holds the field alive, because the delegate or an action may release it.
    auto keepAlive = sharedControl();
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this))
        return;
    // The field resigns only if some target listens for `editingDidEndOnExit`, checked before
    // sending; otherwise the return key leaves the field editing.
    bool endsOnExit = hasActions(ControlEvent::editingDidEndOnExit);
    sendActions(ControlEvent::editingDidEndOnExit);
    if (endsOnExit)
        resignFirstResponder();
}

bool TextField::beginTracking(const Touch& touch, const Event* event)
{
    bool tracks = Control::beginTracking(touch, event);
    // A press reaches the editor only on a field already being edited. The first tap just begins
    // editing through `sendTouchUpInside`.
    if (isFirstResponder())
        editor().pointerPressed(offsetAt(touch.locationIn(this)), touch.tapCount());
    return tracks;
}

bool TextField::continueTracking(const Touch& touch, const Event* event)
{
    bool tracks = Control::continueTracking(touch, event);
    if (isFirstResponder())
        editor().pointerDragged(offsetAt(touch.locationIn(this)));
    return tracks;
}

// A tap begins editing; on a field being edited the press has placed the caret already.
void TextField::sendTouchUpInside()
{
    // Actions sent here may drop other references to the field.
    auto keepAlive = sharedControl();
    Control::sendTouchUpInside();
    if (!isFirstResponder())
        becomeFirstResponder();
}

std::size_t TextField::offsetAt(Point point) const
{
    // With a width of 0 nothing wraps, so the first line is the whole text up to the first
    // newline. The x is measured from that line's aligned start.
    auto lines = detail::editLines(text(), font_, 0);
    double x = point.x - detail::alignedLineX(textRect(), lines.front().width, alignment_);
    return detail::offsetAt(lines.front(), font_, x);
}

Rect TextField::textRect() const
{
    Rect b = bounds();
    if (borderStyle_ == BorderStyle::none)
        return b;
    // Only the width shrinks; the text stays centred vertically in the full height.
    return b.insetBy(roundedInset, 0);
}

// The size fits the placeholder when the text is empty. The size is rounded up to whole device
// pixels: a width of 100.3 at scale 2 gives ceil(200.6) / 2 = 100.5. A bordered field adds 14 to
// both width and height.
Size TextField::intrinsicContentSize() const
{
    const std::string& shown = text().empty() ? placeholder_ : text();
    // A field without a window uses the current device profile's scale.
    double scale = window() ? window()->scale() : DeviceProfile::current().scale;
    double width = std::ceil(measureText(shown, font_).width * scale) / scale;
    double height = std::ceil(font_.lineHeight() * scale) / scale;
    if (borderStyle_ != BorderStyle::none) {
        width += 2 * roundedInset;
        height += roundedRectHeightPadding;
    }
    return {width, height};
}

// The proposed size is ignored.
Size TextField::sizeThatFits(Size) const { return intrinsicContentSize(); }

void TextField::draw(QPainter& painter, const RenderContext&) const
{
    const std::string& content = text();
    TextRange selection = selectedRange();
    bool editing = isEditing();
    InterfaceStyle style = effectiveUserInterfaceStyle();
    Rect b = bounds();
    if (borderStyle_ == BorderStyle::roundedRect) {
        // The 0.25 inset keeps the 0.5-wide stroke inside the bounds. The `line` and `bezel`
        // styles below both draw a 1-wide rectangle inset by half its width.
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
    if (content.empty()) {
        if (!placeholder_.empty()) {
            // The placeholder is limited to one line and truncated at the tail.
            TextStyle placeholder{font_, Color::placeholderText(), alignment_, 1, LineBreakMode::byTruncatingTail};
            detail::drawText(painter, placeholder_, rect, placeholder, style);
        }
    }
    detail::EditLine line = detail::editLines(content, font_, 0).front();
    double shift = 0;
    double lineX = detail::alignedLineX(rect, line.width, alignment_);
    double caretX = detail::caretOffset(line, font_, selection.end());
    // While editing, a line wider than the text rect is pinned to the left and shifted so the
    // caret and its width end at the right edge. Example: a caret at 150 in a 100-wide rect shifts
    // the line by 50 plus the caret's width. A caret at 40 needs no shift.
    if (editing && line.width > rect.width()) {
        lineX = rect.x();
        shift = std::max(0.0, caretX - rect.width() + detail::caretWidth);
    }
    double lineHeight = font_.lineHeight();
    // The line is centred vertically in the text rect.
    double top = rect.midY() - lineHeight / 2;
    painter.save();
    // The clip keeps text shifted left of the inset from drawing outside the field.
    painter.setClipRect(detail::toQt(b), Qt::IntersectClip);
    if (editing && selection.length > 0) {
        double from = detail::caretOffset(line, font_, selection.location);
        // The highlight runs from the x of the selection's start to the caret's x at its end.
        detail::drawSelectionHighlight(painter, *this, {lineX - shift + from, top, caretX - from, lineHeight});
    }
    if (!content.empty()) {
        LineBreakMode mode = editing ? LineBreakMode::byClipping : LineBreakMode::byTruncatingTail;
        // A rect one point wider than the line, moved left by the shift, gives the whole line room
        // to draw so the clip alone decides what shows.
        Rect lineRect = editing && line.width > rect.width()
                            ? Rect{rect.x() - shift, rect.y(), line.width + 1, rect.height()}
                            : rect;
        detail::drawText(painter, content, lineRect, {font_, textColor_, alignment_, 1, mode}, style);
    }
    // The caret is drawn only when nothing is selected.
    if (editing && selection.length == 0)
        detail::drawCaret(painter, *this, lineX - shift + caretX, top, lineHeight);
    painter.restore();
}

} // namespace kit
