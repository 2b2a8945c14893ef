#pragma once

#include "kit/foundation/TextRange.h"
#include "kit/ui/TextInput.h"

#include <string>

namespace kit {

class View;
class Window;

// What a text field and a text view share when they edit: the text and its selection, beginning and ending
// editing as first responder (also when the view leaves its window), and replacing text once the delegate
// allows it. The view that holds it (through `EditableTextInput`) answers for its delegate and takes its
// base class's responder steps.
class EditableText {
public:
    class Client {
    public:
        virtual bool shouldBeginEditing() = 0;
        virtual void didBeginEditing() = 0;
        virtual bool shouldEndEditing() = 0;
        virtual void didEndEditing() = 0;
        virtual bool shouldChangeText(TextRange range, const std::string& replacement) = 0;
        virtual void didChangeText() = 0;
        // The responder steps of the view's base class (its own overrides lead here).
        virtual bool becomeResponder() = 0;
        virtual bool resignResponder() = 0;

    protected:
        ~Client() = default;
    };

    // Where the caret goes when editing ends.
    enum class CaretWhenEnded { movesToEnd, staysPut };

    // The three are the one view that holds this.
    EditableText(View& view, TextInput& input, Client& client, CaretWhenEnded caretWhenEnded)
        : view_(view), input_(input), client_(client), caretWhenEnded_(caretWhenEnded)
    {
    }
    EditableText(const EditableText&) = delete;
    EditableText& operator=(const EditableText&) = delete;

    const std::string& text() const { return text_; }
    // Sets the text without asking the delegate; the caret goes to the end.
    void setText(std::string text);
    TextRange selectedRange() const { return selection_; }
    // Clamped to the text. The selection's end is its moving end.
    void setSelectedRange(TextRange range);
    void selectAll();
    std::string selectedText() const { return substring(text_, selection_); }
    // A move without Shift collapses a selection to the side it moves to; with Shift the moving end goes
    // and the other end stays.
    void moveCaret(TextMovement movement, TextSelectionChange change);
    // The pointer pressed at `offset` while editing: the caret goes there, or on a second tap the word
    // there is selected; dragging then selects from there to the pointer (by words after a double tap).
    void pointerPressed(std::size_t offset, int tapCount);
    void pointerDragged(std::size_t offset);
    bool isEditing() const { return editing_; }
    // The owner measures and draws anew.
    void layoutChanged();

    bool becomeFirstResponder();
    bool resignFirstResponder();
    // Ends editing without asking the delegate whether it may.
    bool resignWithoutAsking();
    // A view that leaves the window stops being edited, as on the platform.
    void willMoveToWindow(const Window* newWindow);

    // Replaces the selection (a key, a paste) or deletes, while editing.
    void insertText(const std::string& text);
    // Deletes the selection, or from the caret to where `movement` takes it. A deletion asks the delegate
    // even with nothing to delete there, as the platform's backspace does.
    void deleteText(TextMovement movement);

private:
    void replace(TextRange range, const std::string& replacement);
    TextRange caretAtEnd() const;
    // Selects from the fixed `anchor` to `active`, which moves.
    void selectBetween(std::size_t anchor, std::size_t active);

    View& view_;
    TextInput& input_;
    Client& client_;
    CaretWhenEnded caretWhenEnded_;
    std::string text_;
    TextRange selection_;
    bool movingEndIsStart_ = false;
    TextRange pressed_; // what the last press selected, kept while the pointer drags
    bool pressedWords_ = false;
    bool editing_ = false;
    bool forcingEnd_ = false;
};

} // namespace kit
