/*
 * Holds an editable view's text and selection, in UTF-16 offsets, and lets keys and the pointer
 * change them only while editing, between becoming and resigning first responder. Selections are
 * clamped to the text, and moves with Shift keep an anchor fixed while the other end moves, with
 * `movingEndIsStart_` saying which end that is. Every replacement asks the client first and
 * reports afterwards; text changes make the owner measure and redraw.
 */
#include "kit/ui/EditableText.h"

#include "kit/ui/Keyboard.h"
#include "kit/ui/TextEditing.h"
#include "kit/ui/TextInput.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit {

TextRange EditableText::caretAtEnd() const { return {utf16Length(text_), 0}; }

void EditableText::layoutChanged()
{
    view_.invalidateIntrinsicContentSize();
    view_.setNeedsDisplay();
}

void EditableText::setText(std::string text)
{
    text_ = std::move(text);
    selection_ = caretAtEnd();
    layoutChanged();
}

void EditableText::setSelectedRange(TextRange range)
{
    std::size_t length = utf16Length(text_);
    range.location = std::min(range.location, length);
    // Clamping the location first keeps the subtraction from underflowing: with a length of 5,
    // {7,3} becomes {5,0} and {2,10} becomes {2,3}.
    range.length = std::min(range.length, length - range.location);
    selection_ = range;
    // Resets the moving end to the range's end, so `selectBetween` must set it after this call.
    movingEndIsStart_ = false;
    view_.setNeedsDisplay();
}

void EditableText::selectBetween(std::size_t anchor, std::size_t active)
{
    setSelectedRange({std::min(anchor, active), std::max(anchor, active) - std::min(anchor, active)});
    movingEndIsStart_ = active < anchor;
}

void EditableText::moveCaret(TextMovement movement, TextSelectionChange change)
{
    if (!editing_)
        return;
    bool backward = movement == TextMovement::characterBackward || movement == TextMovement::wordBackward ||
                    movement == TextMovement::lineStart;
    if (change == TextSelectionChange::extends) {
        // With the active end at 6 and the anchor at 2, a move to 3 selects {2,1}; a move to 0
        // selects {0,2} and makes the start the moving end.
        std::size_t active = movingEndIsStart_ ? selection_.location : selection_.end();
        std::size_t anchor = movingEndIsStart_ ? selection_.end() : selection_.location;
        selectBetween(anchor, detail::movedOffset(text_, active, movement));
        return;
    }
    std::size_t from = backward ? selection_.location : selection_.end();
    // Only character moves collapse a selection in place: with {2,3} selected, a backward move
    // leaves the caret at 2 and a forward one at 5, while word and line moves go on from that end.
    bool collapses = selection_.length > 0 && (movement == TextMovement::characterBackward ||
                                                movement == TextMovement::characterForward);
    setSelectedRange({collapses ? from : detail::movedOffset(text_, from, movement), 0});
}

void EditableText::pointerPressed(std::size_t offset, int tapCount)
{
    if (!editing_)
        return;
    pressedWords_ = tapCount >= 2;
    // A second tap selects the word at the offset; later drags then grow the selection by whole
    // words.
    pressed_ = pressedWords_ ? detail::wordRangeAt(text_, offset) : TextRange{offset, 0};
    setSelectedRange(pressed_);
}

void EditableText::pointerDragged(std::size_t offset)
{
    if (!editing_)
        return;
    TextRange reached = pressedWords_ ? detail::wordRangeAt(text_, offset) : TextRange{offset, 0};
    // Dragging before the press keeps the pressed range's end as the anchor, so pressing at 4 and
    // dragging to 1 selects {1,3} with the start moving.
    if (reached.location < pressed_.location)
        selectBetween(pressed_.end(), reached.location);
    else
        selectBetween(pressed_.location, std::max(reached.end(), pressed_.end()));
}

void EditableText::selectAll()
{
    if (!text_.empty())
        setSelectedRange({0, utf16Length(text_)});
}

bool EditableText::becomeFirstResponder()
{
    // Already being first responder succeeds without telling the client again.
    if (view_.isFirstResponder())
        return true;
    if (!view_.canBecomeFirstResponder())
        return false;
    // The client callbacks below may release the view.
    auto keepAlive = view_.shared_from_this();
    if (!client_.shouldBeginEditing() || !client_.becomeResponder())
        return false;
    editing_ = true;
    selection_ = caretAtEnd();
    view_.setNeedsDisplay();
    client_.didBeginEditing();
    Keyboard::inputDidBeginEditing(input_);
    return true;
}

bool EditableText::resignFirstResponder()
{
    if (!view_.isFirstResponder())
        return true;
    auto keepAlive = view_.shared_from_this();
    // `forcingEnd_` skips only the delegate's say; the base class can still refuse.
    if (!forcingEnd_ && !client_.shouldEndEditing())
        return false;
    if (!client_.resignResponder())
        return false;
    editing_ = false;
    if (caretWhenEnded_ == CaretWhenEnded::movesToEnd)
        selection_ = caretAtEnd();
    view_.setNeedsDisplay();
    client_.didEndEditing();
    Keyboard::inputDidEndEditing(input_);
    return true;
}

bool EditableText::resignWithoutAsking()
{
    // The flag is set around the view's own resign, whose override leads back into
    // `resignFirstResponder`.
    forcingEnd_ = true;
    bool resigned = view_.resignFirstResponder();
    forcingEnd_ = false;
    return resigned;
}

void EditableText::willMoveToWindow(const Window* newWindow)
{
    if (!newWindow && view_.isFirstResponder())
        resignWithoutAsking();
}

void EditableText::replace(TextRange range, const std::string& replacement)
{
    auto keepAlive = view_.shared_from_this();
    if (!client_.shouldChangeText(range, replacement))
        return;
    auto changed = replacingCharacters(text_, range, replacement);
    // The delegate has already been asked, but a failed replacement or an empty range with empty
    // text changes nothing and sends no `didChangeText`.
    if (!changed || (range.length == 0 && replacement.empty()))
        return;
    text_ = std::move(*changed);
    // The caret lands after the inserted text: replacing {3,2} with two units puts it at 5.
    selection_ = {range.location + utf16Length(replacement), 0};
    layoutChanged();
    client_.didChangeText();
}

void EditableText::insertText(const std::string& text)
{
    if (editing_)
        replace(selection_, text);
}

void EditableText::deleteText(TextMovement movement)
{
    if (editing_)
        replace(detail::deletionRange(text_, selection_, movement), "");
}

} // namespace kit
