/*
 * Turns Qt key and input-method events into what the kit window takes. keyInputFor checks the
 * binding table in order and the first match wins. Failing that, it falls back to the event's text
 * when neither Ctrl nor Meta is held and the text has no control characters. deliver hands the
 * result to an InputTarget, either as a key action or as inserted text.
 */
#include "kit/desktop/KeyboardInput.h"

#include "kit/desktop/InputTarget.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <variant>

namespace kit::desktop {

namespace {

// A key of the desktop's theme (Ctrl+C, Shift+Home, Ctrl+Left...), or a plain key pressed without Ctrl or
// Meta.
using Key = std::variant<QKeySequence::StandardKey, Qt::Key>;

struct KeyBinding {
    Key key;
    KeyAction action;
};

using enum TextMovement;
using Kind = KeyAction::Kind;
constexpr auto extends = TextSelectionChange::extends;
// Builders for the KeyActions that move the caret, extend the selection or delete, by the given
// movement.
constexpr auto moveBy = [](TextMovement movement) { return KeyAction::moving(movement); };
constexpr auto extendBy = [](TextMovement movement) { return KeyAction::moving(movement, extends); };
constexpr auto deleteBy = [](TextMovement movement) { return KeyAction::deleting(movement); };

// The theme's keys come first, since Ctrl and Shift take part in them (Shift+Delete cuts).
constexpr KeyBinding keyBindings[] = {
    {QKeySequence::SelectAll, Kind::selectAll},
    {QKeySequence::Copy, Kind::copy},
    {QKeySequence::Cut, Kind::cut},
    {QKeySequence::Paste, Kind::paste},
    {QKeySequence::DeleteStartOfWord, deleteBy(wordBackward)},
    {QKeySequence::DeleteEndOfWord, deleteBy(wordForward)},
    {QKeySequence::MoveToPreviousChar, moveBy(characterBackward)},
    {QKeySequence::MoveToNextChar, moveBy(characterForward)},
    {QKeySequence::SelectPreviousChar, extendBy(characterBackward)},
    {QKeySequence::SelectNextChar, extendBy(characterForward)},
    {QKeySequence::MoveToPreviousWord, moveBy(wordBackward)},
    {QKeySequence::MoveToNextWord, moveBy(wordForward)},
    {QKeySequence::SelectPreviousWord, extendBy(wordBackward)},
    {QKeySequence::SelectNextWord, extendBy(wordForward)},
    {QKeySequence::MoveToStartOfLine, moveBy(lineStart)},
    {QKeySequence::MoveToEndOfLine, moveBy(lineEnd)},
    {QKeySequence::SelectStartOfLine, extendBy(lineStart)},
    {QKeySequence::SelectEndOfLine, extendBy(lineEnd)},
    {Qt::Key_Backspace, deleteBy(characterBackward)},
    {Qt::Key_Delete, deleteBy(characterForward)},
    {Qt::Key_Return, Kind::insertNewline},
    {Qt::Key_Enter, Kind::insertNewline},
    {Qt::Key_Tab, Kind::insertTab},
    {Qt::Key_Backtab, Kind::insertBacktab},
    {Qt::Key_Left, moveBy(characterBackward)},
    {Qt::Key_Right, moveBy(characterForward)},
    {Qt::Key_Up, Kind::moveUp},
    {Qt::Key_Down, Kind::moveDown},
    {Qt::Key_Escape, Kind::cancelOperation},
};

// Alt and Shift do not count here, so Shift+letter still reaches the text fallback.
bool withCommandModifier(const QKeyEvent& event)
{
    return event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

bool matches(const QKeyEvent& event, const Key& key)
{
    // A theme key matches through Qt's own test, which accepts whatever sequence the platform
    // binds to it, modifiers included.
    if (const auto* standard = std::get_if<QKeySequence::StandardKey>(&key))
        return event.matches(*standard);
    // A plain key matches whether or not Shift is held. That is why Shift+Left must meet
    // SelectPreviousChar earlier in the table, before it reaches Key_Left. Ctrl+Tab matches
    // nothing and, having Ctrl, also skips the text fallback.
    return event.key() == std::get<Qt::Key>(key) && !withCommandModifier(event);
}

bool isTypedText(const QString& text)
{
    // Empty text (arrows, function keys), control characters such as the "\t" or "\b" of Tab and
    // Backspace, and DEL (0x7f) are rejected. Keys that produce them reach the window only through
    // the table.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.category() != QChar::Other_Control && c != QChar(0x7f);
    });
}

} // namespace

std::optional<KeyInput> keyInputFor(const QKeyEvent& event)
{
    // The first matching binding wins, so the table's order decides overlaps.
    for (const auto& [key, action] : keyBindings) {
        if (matches(event, key))
            return action;
    }
    // Example: Shift+A has no binding and its text "A" types, so "A" is inserted.
    if (!withCommandModifier(event) && isTypedText(event.text()))
        return event.text().toStdString();
    return std::nullopt;
}

std::optional<std::string> committedText(const QInputMethodEvent& event)
{
    // An empty commit string means the event only updates the text being composed.
    if (event.commitString().isEmpty())
        return std::nullopt;
    return event.commitString().toStdString();
}

void deliver(const KeyInput& input, InputTarget& target)
{
    // The variant holds exactly one of the two, so the else branch always finds a string.
    if (const auto* action = std::get_if<KeyAction>(&input))
        target.keyAction(*action);
    else
        target.insertText(std::get<std::string>(input));
}

} // namespace kit::desktop
