#pragma once

#include "kit/ui/TextClipboard.h"
#include "kit/ui/TextInput.h"

#include <string>

namespace kit {

class Window;

// What a key that does not type asks for: the desktop's editing keys, Return, Tab, the arrows and Escape.
// A caret move or a deletion says how far it reaches; a deletion takes the selection when there is one.
struct KeyAction {
    enum class Kind {
        moveCaret,
        deleteText,
        insertNewline,
        insertTab,
        insertBacktab,
        moveUp,
        moveDown,
        cancelOperation, // Escape
        selectAll,
        copy,
        cut,
        paste,
    };

    Kind kind;
    TextMovement movement = TextMovement::characterForward;
    TextSelectionChange change = TextSelectionChange::moves;

    constexpr KeyAction(Kind kind) : kind(kind) {}
    static constexpr KeyAction moving(TextMovement movement, TextSelectionChange change = TextSelectionChange::moves)
    {
        KeyAction action(Kind::moveCaret);
        action.movement = movement;
        action.change = change;
        return action;
    }
    static constexpr KeyAction deleting(TextMovement movement)
    {
        KeyAction action(Kind::deleteText);
        action.movement = movement;
        return action;
    }
    constexpr bool operator==(const KeyAction&) const = default;
};

// Typed text goes to the first responder's text input; without one, to the top screen's key commands (the
// space bar). Returns whether something took it.
bool routeTypedText(Window& window, const std::string& text);

// A key action, as the desktop routes it. Escape closes the topmost thing, one at a time: a popup menu,
// then a drag under way, then a search being typed, then the top alert or sheet. The other keys go to
// the text input that is first responder, every change through its delegate as typing goes; without
// one, Left and Right go to the top screen's key commands. Returns whether something took the key.
// Copy, cut and paste use `clipboard`.
bool routeKeyAction(Window& window, KeyAction action, TextClipboard& clipboard);

} // namespace kit
