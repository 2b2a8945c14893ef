#pragma once

#include "kit/foundation/TextRange.h"
#include "kit/ui/EditableText.h"
#include "kit/ui/TextInput.h"

#include <string>

namespace kit {

// The text input of a view that edits through the `EditableText` it holds: every edit the keyboard makes
// goes to that editor. The view answers only the return key, which a text field and a text view take
// differently, and the editor's client steps.
class EditableTextInput : public TextInput {
public:
    const std::string& text() const { return editor_.text(); }
    // Sets the text without asking the delegate; the caret goes to the end.
    void setText(std::string text) { editor_.setText(std::move(text)); }
    bool isEditing() const { return editor_.isEditing(); }
    TextRange selectedRange() const { return editor_.selectedRange(); }
    void setSelectedRange(TextRange range) { editor_.setSelectedRange(range); }

    // TextInput.
    void insertText(const std::string& text) override { editor_.insertText(text); }
    void deleteText(TextMovement movement) override { editor_.deleteText(movement); }
    void selectAll() override { editor_.selectAll(); }
    bool hasText() const override { return !editor_.text().empty(); }
    std::string selectedText() const override { return editor_.selectedText(); }
    void moveCaret(TextMovement movement, TextSelectionChange change) override { editor_.moveCaret(movement, change); }
    bool resignWithoutAsking() override { return editor_.resignWithoutAsking(); }

protected:
    // `view` and `client` are the view that derives from this.
    EditableTextInput(View& view, EditableText::Client& client, EditableText::CaretWhenEnded caretWhenEnded)
        : editor_(view, *this, client, caretWhenEnded)
    {
    }

    EditableText& editor() { return editor_; }
    const EditableText& editor() const { return editor_; }

private:
    EditableText editor_;
};

} // namespace kit
