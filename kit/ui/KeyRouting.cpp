#include "kit/ui/KeyRouting.h"

#include "kit/ui/AlertController.h"
#include "kit/ui/DragSession.h"
#include "kit/ui/KeyCommand.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/MenuPresentation.h"
#include "kit/ui/Presentation.h"
#include "kit/ui/SearchController.h"
#include "kit/ui/Window.h"

#include <utility>

namespace kit {

namespace {

ViewController* topPresentation(Window& window)
{
    ViewController* top = window.rootViewController().get();
    if (!top || !top->presentedViewController())
        return nullptr;
    while (top->presentedViewController())
        top = top->presentedViewController().get();
    return top;
}

// Escape answers the top presentation as its own ways out do: an alert's cancel action (an alert without
// one stays), and the pull that takes a sheet down, refusals and all. Screens shown otherwise stay.
bool cancelTopPresentation(Window& window)
{
    ViewController* top = topPresentation(window);
    if (!top)
        return false;
    auto keepAlive = top->sharedController();
    if (auto* alert = dynamic_cast<AlertController*>(top)) {
        for (const auto& action : alert->actions()) {
            if (action->style() == AlertAction::Style::cancel) {
                alert->chooseAction(*action);
                return true;
            }
        }
        return false;
    }
    return detail::isPresentedAsSheet(*top) && detail::dismissAtUsersRequest(*top);
}

bool cancelDrag()
{
    auto drag = DragSession::current();
    if (!drag || drag->hasEnded())
        return false;
    drag->cancel();
    return true;
}

// The search field being typed in ends its search, as its Cancel button does.
bool endSearchBeingTyped()
{
    auto* field = dynamic_cast<TextField*>(Keyboard::activeInput());
    auto* bar = field ? dynamic_cast<SearchBar*>(field->superviewPointer()) : nullptr;
    return bar && &bar->searchTextField() == field && bar->endSearch();
}

bool cancelTopmost(Window& window)
{
    if (MenuPresentation::isShown()) {
        MenuPresentation::dismiss();
        return true;
    }
    return cancelDrag() || endSearchBeingTyped() || cancelTopPresentation(window);
}

void copySelection(const TextInput& input, TextClipboard& clipboard)
{
    std::string selected = input.selectedText();
    if (!selected.empty())
        clipboard.setString(std::move(selected));
}

// Kit's text inputs have, like the phone's, no keys to move between lines, and no Tab.
bool performOnTextInput(TextInput& input, KeyAction action, TextClipboard& clipboard)
{
    using enum KeyAction::Kind;
    switch (action.kind) {
    case moveCaret: input.moveCaret(action.movement, action.change); return true;
    case deleteText: input.deleteText(action.movement); return true;
    case insertNewline: return Keyboard::pressReturn();
    case selectAll: input.selectAll(); return true;
    case copy: copySelection(input, clipboard); return true;
    case cut:
        // Without a selection there is nothing to cut (a deletion would take the character before the caret).
        if (!input.selectedText().empty()) {
            copySelection(input, clipboard);
            input.deleteText(TextMovement::characterBackward);
        }
        return true;
    case paste:
        if (auto text = clipboard.string(); text && !text->empty())
            input.insertText(*text);
        return true;
    case insertTab:
    case insertBacktab:
    case moveUp:
    case moveDown:
    case cancelOperation: return false;
    }
    return false;
}

bool performArrowKeyCommand(Window& window, KeyAction action)
{
    if (action == KeyAction::moving(TextMovement::characterBackward))
        return performKeyCommand(window, KeyCommand::inputLeftArrow);
    if (action == KeyAction::moving(TextMovement::characterForward))
        return performKeyCommand(window, KeyCommand::inputRightArrow);
    return false;
}

} // namespace

bool routeTypedText(Window& window, const std::string& text)
{
    return Keyboard::insertText(text) || performKeyCommand(window, text);
}

bool routeKeyAction(Window& window, KeyAction action, TextClipboard& clipboard)
{
    if (action.kind == KeyAction::Kind::cancelOperation)
        return cancelTopmost(window);
    if (TextInput* input = Keyboard::activeInput())
        return performOnTextInput(*input, action, clipboard);
    return performArrowKeyCommand(window, action);
}

} // namespace kit
