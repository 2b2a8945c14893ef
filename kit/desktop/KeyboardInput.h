#pragma once

#include "kit/ui/KeyRouting.h"

#include <optional>
#include <string>
#include <variant>

class QKeyEvent;
class QInputMethodEvent;

namespace kit::desktop {

class InputTarget;

// What a key press means to the window: an action (an editing key, Return, an arrow, Escape) or text to
// insert.
using KeyInput = std::variant<KeyAction, std::string>;

// The desktop's editing shortcuts (Ctrl+A, Ctrl+C, Shift+Left, Ctrl+Right, Home, Ctrl+Delete...) and the
// plain keys that do not type are actions; nothing for other keys the window does not take (other
// shortcuts with Ctrl or Meta, function keys, bare modifiers).
std::optional<KeyInput> keyInputFor(const QKeyEvent& event);
// The text an input method commits (a composed character, a chosen candidate); nothing while composing.
std::optional<std::string> committedText(const QInputMethodEvent& event);

void deliver(const KeyInput& input, InputTarget& target);

} // namespace kit::desktop
