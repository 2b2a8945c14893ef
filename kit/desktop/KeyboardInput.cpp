#include "kit/desktop/KeyboardInput.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>

namespace kit::desktop {

namespace {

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
