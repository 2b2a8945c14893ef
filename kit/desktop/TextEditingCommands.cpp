/*
 * Maps desktop editing key commands onto a text input. Caret and selection moves go through a
 * lookup to moveCaret, and the other commands are handled one by one, with copy, cut and paste
 * using the general pasteboard. Every recognised command returns true, even when it changes
 * nothing.
 */
#include "kit/desktop/TextEditingCommands.h"

#include "kit/services/Pasteboard.h"
#include "kit/ui/TextInput.h"

#include <optional>
#include <utility>

namespace kit::desktop {

namespace {

struct CaretMove {
    TextMovement movement;
    TextSelectionChange change;
};

// Only the twelve move commands map to a movement; any other command gives nullopt, so the
// caller's switch handles it.
std::optional<CaretMove> caretMoveFor(KeyCommand command)
{
    using enum TextMovement;
    constexpr auto moves = TextSelectionChange::moves;
    constexpr auto extends = TextSelectionChange::extends;
    switch (command) {
    case KeyCommand::moveLeft: return CaretMove{characterBackward, moves};
    case KeyCommand::moveRight: return CaretMove{characterForward, moves};
    case KeyCommand::moveLeftAndModifySelection: return CaretMove{characterBackward, extends};
    case KeyCommand::moveRightAndModifySelection: return CaretMove{characterForward, extends};
    case KeyCommand::moveWordLeft: return CaretMove{wordBackward, moves};
    case KeyCommand::moveWordRight: return CaretMove{wordForward, moves};
    case KeyCommand::moveWordLeftAndModifySelection: return CaretMove{wordBackward, extends};
    case KeyCommand::moveWordRightAndModifySelection: return CaretMove{wordForward, extends};
    case KeyCommand::moveToBeginningOfLine: return CaretMove{lineStart, moves};
    case KeyCommand::moveToEndOfLine: return CaretMove{lineEnd, moves};
    case KeyCommand::moveToBeginningOfLineAndModifySelection: return CaretMove{lineStart, extends};
    case KeyCommand::moveToEndOfLineAndModifySelection: return CaretMove{lineEnd, extends};
    default: return std::nullopt;
    }
}

// An empty selection leaves the pasteboard as it was rather than clearing it.
void copySelection(const TextInput& input)
{
    std::string selected = input.selectedText();
    if (!selected.empty())
        Pasteboard::general().setString(std::move(selected));
}

} // namespace

bool performTextEditingCommand(TextInput& input, KeyCommand command)
{
    if (auto move = caretMoveFor(command)) {
        input.moveCaret(move->movement, move->change);
        return true;
    }
    switch (command) {
    case KeyCommand::selectAll:
        input.selectAll();
        return true;
    case KeyCommand::copy:
        copySelection(input);
        return true;
    case KeyCommand::cut:
        // Without a selection there is nothing to cut (backspace would take the character before the caret).
        if (!input.selectedText().empty()) {
            copySelection(input);
            // The copy comes before the delete, because the delete removes the selection that
            // copySelection reads.
            input.deleteBackward();
        }
        return true;
    case KeyCommand::paste:
        // A missing or empty pasteboard string inserts nothing, but the key still counts as
        // handled.
        if (auto text = Pasteboard::general().string(); text && !text->empty())
            input.insertText(*text);
        return true;
    default:
        return false;
    }
}

} // namespace kit::desktop
