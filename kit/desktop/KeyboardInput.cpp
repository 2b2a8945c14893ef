#include "kit/desktop/KeyboardInput.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <utility>

namespace kit::desktop {

namespace {

// The desktop's own keys for editing (its theme's: Ctrl+C, Shift+Home, Ctrl+Left...), before the plain
// keys, since Ctrl and Shift take part in them.
constexpr std::pair<QKeySequence::StandardKey, KeyCommand> editingKeys[] = {
    {QKeySequence::SelectAll, KeyCommand::selectAll},
    {QKeySequence::Copy, KeyCommand::copy},
    {QKeySequence::Cut, KeyCommand::cut},
    {QKeySequence::Paste, KeyCommand::paste},
    {QKeySequence::MoveToPreviousChar, KeyCommand::moveLeft},
    {QKeySequence::MoveToNextChar, KeyCommand::moveRight},
    {QKeySequence::SelectPreviousChar, KeyCommand::moveLeftAndModifySelection},
    {QKeySequence::SelectNextChar, KeyCommand::moveRightAndModifySelection},
    {QKeySequence::MoveToPreviousWord, KeyCommand::moveWordLeft},
    {QKeySequence::MoveToNextWord, KeyCommand::moveWordRight},
    {QKeySequence::SelectPreviousWord, KeyCommand::moveWordLeftAndModifySelection},
    {QKeySequence::SelectNextWord, KeyCommand::moveWordRightAndModifySelection},
    {QKeySequence::MoveToStartOfLine, KeyCommand::moveToBeginningOfLine},
    {QKeySequence::MoveToEndOfLine, KeyCommand::moveToEndOfLine},
    {QKeySequence::SelectStartOfLine, KeyCommand::moveToBeginningOfLineAndModifySelection},
    {QKeySequence::SelectEndOfLine, KeyCommand::moveToEndOfLineAndModifySelection},
};

std::optional<KeyCommand> editingCommandFor(const QKeyEvent& event)
{
    for (const auto& [key, command] : editingKeys) {
        if (event.matches(key))
            return command;
    }
    return std::nullopt;
}

std::optional<KeyCommand> commandForKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace: return KeyCommand::deleteBackward;
    case Qt::Key_Delete: return KeyCommand::deleteForward;
    case Qt::Key_Return:
    case Qt::Key_Enter: return KeyCommand::insertNewline;
    case Qt::Key_Tab: return KeyCommand::insertTab;
    case Qt::Key_Backtab: return KeyCommand::insertBacktab;
    case Qt::Key_Left: return KeyCommand::moveLeft;
    case Qt::Key_Right: return KeyCommand::moveRight;
    case Qt::Key_Up: return KeyCommand::moveUp;
    case Qt::Key_Down: return KeyCommand::moveDown;
    case Qt::Key_Escape: return KeyCommand::cancelOperation;
    default: return std::nullopt;
    }
}

bool isTypedText(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.category() != QChar::Other_Control && c != QChar(0x7f);
    });
}

} // namespace

std::optional<KeyInput> keyInputFor(const QKeyEvent& event)
{
    if (auto command = editingCommandFor(event))
        return *command;
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return std::nullopt;
    if (auto command = commandForKey(event.key()))
        return *command;
    if (isTypedText(event.text()))
        return event.text().toStdString();
    return std::nullopt;
}

std::optional<std::string> committedText(const QInputMethodEvent& event)
{
    if (event.commitString().isEmpty())
        return std::nullopt;
    return event.commitString().toStdString();
}

void deliver(const KeyInput& input, InputTarget& target)
{
    if (const auto* command = std::get_if<KeyCommand>(&input))
        target.keyCommand(*command);
    else
        target.insertText(std::get<std::string>(input));
}

} // namespace kit::desktop
