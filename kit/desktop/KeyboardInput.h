#pragma once

#include "kit/desktop/InputTarget.h"

#include <optional>
#include <string>
#include <variant>

class QKeyEvent;
class QInputMethodEvent;

namespace kit::desktop {

// What a key press means to a text input: an editing command or text to insert.
using KeyInput = std::variant<KeyCommand, std::string>;

// The desktop's editing shortcuts (Ctrl+A, Ctrl+C, Shift+Left, Ctrl+Right, Home...) are commands; nothing
// for other keys a text input does not take (other shortcuts with Ctrl or Meta, function keys, bare
// modifiers).
std::optional<KeyInput> keyInputFor(const QKeyEvent& event);
// The text an input method commits (a composed character, a chosen candidate); nothing while composing.
std::optional<std::string> committedText(const QInputMethodEvent& event);

void deliver(const KeyInput& input, InputTarget& target);

} // namespace kit::desktop
