/*
 * Multi-line text editing on top of the editor that the input base provides. The editor keeps the
 * caret and selection and calls back through the private client hooks, which pass each question
 * and notice to a weakly held delegate. Sizing, hit testing and drawing each rebuild the wrapped
 * lines with detail::editLines from the current text, font and wrapWidth, so they agree as long as
 * they share the same insets and padding. Touches move the caret only while the view is first
 * responder; a tap ending inside the bounds makes it first responder. Without scrolling, auto
 * layout is asked again for the height whenever layout sees a new width.
 */
#include "kit/ui/TextView.h"

#include "kit/graphics/QtConversions.h"
#include "kit/graphics/TextLayout.h"
#include "kit/ui/EditableTextDrawing.h"
#include "kit/ui/TextEditing.h"
#include "kit/ui/Touch.h"
#include "kit/ui/Window.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// The line the caret at `offset` sits on: the last line starting at or before it.
size_t lineOf(const std::vector<detail::EditLine>& lines, std::size_t offset)
{
    size_t index = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].start <= offset)
            index = i;
    }
    return index;
}

// The part of the painter's coordinates that reaches its device through its clip.
QRectF reachableArea(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    // The device's full pixel rectangle is mapped back through the inverted device transform;
    // mapRect returns a bounding box, so a rotated painter gets an area larger than the exact
    // visible shape.
    QRectF area = painter.deviceTransform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    // The clip bounding rectangle is already in the painter's logical coordinates, so intersecting
    // it only narrows the area.
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    return area;
}

} // namespace

// The input base is given this view for both of the references it takes, so the editor's hooks
// reach the private client overrides below. Clipping is on from the start, and draw also uses it
// to skip lines below the bounds.
TextView::TextView() : EditableTextInput(*this, *this, EditableText::CaretWhenEnded::staysPut)
{
    setBackgroundColor(Color::systemBackground());
    setClipsToBounds(true);
}

void TextView::setFont(Font font)
{
    font_ = font;
    // A new font changes line height and where lines wrap, so the editor is told the layout
    // changed, unlike colour and alignment, which only redraw.
    editor().layoutChanged();
}

void TextView::setTextColor(Color color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable)
{
    editable_ = editable;
    // canBecomeFirstResponder turns false for a view that is not editable, so a view holding that
    // role gives it up at once.
    if (!editable_ && isFirstResponder())
        resignWithoutAsking();
}

void TextView::setScrollEnabled(bool enabled)
{
    scrollEnabled_ = enabled;
    // Only intrinsicContentSize reads this flag, so the intrinsic size is asked for again.
    invalidateIntrinsicContentSize();
}

void TextView::setTextContainerInset(EdgeInsets insets)
{
    containerInset_ = insets;
    // The container inset changes both the wrap width and the top of the first line, so it goes
    // through the editor like a font change.
    editor().layoutChanged();
}

void TextView::setContentInset(EdgeInsets insets)
{
    contentInset_ = insets;
    // The content inset only moves drawing and hit testing down by its top; sizeThatFits and
    // contentSize leave it out.
    setNeedsDisplay();
}

double TextView::wrapWidth(double boundsWidth) const
{
    // Example: bounds 320 wide with zero side insets and 5 of padding on each side wraps at 310.
    // The floor of 1 keeps the width positive for zero or very narrow bounds.
    return std::max(1.0, boundsWidth - containerInset_.left - containerInset_.right - 2 * lineFragmentPadding);
}

Size TextView::sizeThatFits(Size size) const
{
    // A width of 0 or less means the current bounds width. Example: 3 lines at a line height of
    // 14.32 give 42.96, plus the default 8 above and 8 below, 58.96, which is rounded up to 59.
    double width = size.width > 0 ? size.width : bounds().width();
    auto lines = detail::editLines(text(), font_, wrapWidth(width));
    double height = font_.lineHeight() * static_cast<double>(lines.size());
    return {width, std::ceil(height + containerInset_.top + containerInset_.bottom)};
}

// The height includes the container inset but not the content inset.
Size TextView::contentSize() const { return sizeThatFits(bounds().size); }

// Without scrolling a text view is as tall as its text, as the platform's is.
Size TextView::intrinsicContentSize() const
{
    if (scrollEnabled_)
        return View::intrinsicContentSize();
    // The width is left to constraints; only the height comes from the text.
    return {noIntrinsicMetric, contentSize().height};
}

// The height depends on how the text wraps, so a new width asks auto layout for the height again.
void TextView::layoutSubviews()
{
    View::layoutSubviews();
    // measuredWidth_ starts at 0, so the first layout with a real width invalidates. Later passes
    // at the same width don't invalidate again.
    if (!scrollEnabled_ && bounds().width() != measuredWidth_) {
        measuredWidth_ = bounds().width();
        invalidateIntrinsicContentSize();
    }
}

bool TextView::canBecomeFirstResponder() const { return window() != nullptr && editable_; }

// Both calls go through the editor, which can consult shouldBeginEditing and shouldEndEditing. The
// private becomeResponder and resignResponder reach View's versions directly rather than these
// overrides.
bool TextView::becomeFirstResponder() { return editor().becomeFirstResponder(); }

bool TextView::resignFirstResponder() { return editor().resignFirstResponder(); }

void TextView::willMoveToWindow(Window* newWindow)
{
    View::willMoveToWindow(newWindow);
    editor().willMoveToWindow(newWindow);
}

bool TextView::shouldBeginEditing()
{
    // No delegate, or one already destroyed, allows editing to begin.
    auto d = delegate();
    return !d || d->textViewShouldBeginEditing(*this);
}

void TextView::didBeginEditing()
{
    if (auto d = delegate())
        d->textViewDidBeginEditing(*this);
}

bool TextView::shouldEndEditing()
{
    auto d = delegate();
    return !d || d->textViewShouldEndEditing(*this);
}

void TextView::didEndEditing()
{
    if (auto d = delegate())
        d->textViewDidEndEditing(*this);
}

bool TextView::shouldChangeText(TextRange range, const std::string& replacement)
{
    auto d = delegate();
    // As with beginning, a missing delegate lets every change through, the return key's "\n"
    // included.
    return !d || d->textViewShouldChangeTextIn(*this, range, replacement);
}

void TextView::didChangeText()
{
    if (auto d = delegate())
        d->textViewDidChange(*this);
}

void TextView::touchesBegan(const TouchSet& touches, const Event*)
{
    // Set even when not first responder, so that touchesEnded can tell whether a tap started in
    // this view.
    touchBegan_ = true;
    // The offset comes from the touch's location in this view's coordinates, and the tap count
    // travels with it.
    if (isFirstResponder() && !touches.empty())
        editor().pointerPressed(offsetAt(touches.front()->locationIn(this)), touches.front()->tapCount());
}

void TextView::touchesMoved(const TouchSet& touches, const Event* event)
{
    // A drag selects only for a touch that began here while editing; any other move goes to View's
    // handling.
    if (touchBegan_ && isFirstResponder() && !touches.empty()) {
        editor().pointerDragged(offsetAt(touches.front()->locationIn(this)));
        return;
    }
    View::touchesMoved(touches, event);
}

std::size_t TextView::offsetAt(Point point) const
{
    Rect b = bounds();
    double width = wrapWidth(b.width());
    double top = containerInset_.top + contentInset_.top;
    auto lines = detail::editLines(text(), font_, width);
    // Rows come from the same top and line height that draw uses. Example: top 8, line height 14
    // and y 40 give floor(32 / 14) = 2, the third line. The row is clamped, so points above the
    // text hit the first line and points below it hit the last.
    double row = std::floor((point.y - top) / font_.lineHeight());
    const detail::EditLine& line = lines[static_cast<std::size_t>(std::clamp(row, 0.0, double(lines.size() - 1)))];
    Rect rect{containerInset_.left + lineFragmentPadding, top, width, font_.lineHeight()};
    // x is measured from where alignment places this line, so centred or right-aligned text maps
    // correctly.
    double x = point.x - detail::alignedLineX(rect, line.width, alignment_);
    return line.start + detail::offsetAt(line, font_, x);
}

void TextView::touchesEnded(const TouchSet& touches, const Event*)
{
    // A tap counts only if it began here and ends inside the bounds. The flag is cleared either
    // way, so a later touch can't inherit it.
    bool tapped = touchBegan_ && !touches.empty() && bounds().contains(touches.front()->locationIn(this));
    touchBegan_ = false;
    // Only the tap that starts editing acts here; once first responder, presses place the caret in
    // touchesBegan.
    if (tapped && !isFirstResponder())
        becomeFirstResponder();
}

void TextView::draw(QPainter& painter, const RenderContext&) const
{
    TextRange selection = selectedRange();
    bool editing = isEditing();
    InterfaceStyle style = effectiveUserInterfaceStyle();
    Rect b = bounds();
    double x = containerInset_.left + lineFragmentPadding;
    double width = wrapWidth(b.width());
    double top = containerInset_.top + contentInset_.top;
    double lineHeight = font_.lineHeight();
    auto lines = detail::editLines(text(), font_, width);
    // Each line is drawn as one clipped line, because editLines has already done the wrapping.
    TextStyle lineStyle{font_, textColor_, alignment_, 1, LineBreakMode::byClipping};
    // A long text draws only the lines that can show.
    QRectF shown = reachableArea(painter);
    // When clipping to bounds, lines below the view's own bounds are skipped as well.
    if (clipsToBounds())
        shown &= detail::toQt(b);
    const size_t first = static_cast<size_t>(
        std::clamp(std::floor((shown.top() - top) / lineHeight), 0.0, static_cast<double>(lines.size())));
    for (size_t i = first; i < lines.size(); ++i) {
        Rect rect{x, top + lineHeight * static_cast<double>(i), width, lineHeight};
        // Lines are in order top to bottom, so the first line starting at or past the shown bottom
        // ends the loop.
        if (rect.y() >= shown.bottom())
            break;
        if (editing && selection.length > 0) {
            // The selection is clamped to this line's span. Example: selection 3 to 10 on a line
            // starting at 5 with length 8 gives 5 to 10. A line the selection misses ends up with
            // from equal to to and gets no highlight.
            std::size_t from = std::clamp(selection.location, lines[i].start, lines[i].start + lines[i].length);
            std::size_t to = std::clamp(selection.end(), lines[i].start, lines[i].start + lines[i].length);
            if (to > from) {
                double lineX = detail::alignedLineX(rect, lines[i].width, alignment_);
                // a and z are x positions within the line, measured from its aligned start; the
                // highlight is drawn before the text so the text shows over it.
                double a = detail::caretOffset(lines[i], font_, from - lines[i].start);
                double z = detail::caretOffset(lines[i], font_, to - lines[i].start);
                detail::drawSelectionHighlight(painter, *this, {lineX + a, rect.y(), z - a, lineHeight});
            }
        }
        if (!lines[i].text.empty())
            detail::drawText(painter, lines[i].text, rect, lineStyle, style);
    }
    if (editing && selection.length == 0) {
        // The caret is drawn after every line, so no text covers it. Its line comes from lineOf,
        // so a caret at a wrap point sits at the start of the next line.
        size_t index = lineOf(lines, selection.location);
        const auto& line = lines[index];
        Rect rect{x, top + lineHeight * static_cast<double>(index), width, lineHeight};
        double caretX = detail::alignedLineX(rect, line.width, alignment_) +
                        detail::caretOffset(line, font_, selection.location - line.start);
        detail::drawCaret(painter, *this, caretX, rect.y(), lineHeight);
    }
}

} // namespace kit
