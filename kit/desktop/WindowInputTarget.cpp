#include "kit/desktop/WindowInputTarget.h"

#include "kit/desktop/TextEditingCommands.h"

#include "kit/ui/AlertController.h"
#include "kit/ui/ContextMenuInteraction.h"
#include "kit/ui/KeyCommand.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Presentation.h"
#include "kit/ui/TextInput.h"
#include "kit/ui/TouchDispatcher.h"
#include "kit/ui/WheelScrolling.h"
#include "kit/ui/Window.h"

namespace kit::desktop {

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
void cancelTopPresentation(Window& window)
{
    ViewController* top = topPresentation(window);
    if (!top)
        return;
    auto keepAlive = top->sharedController();
    if (auto* alert = dynamic_cast<AlertController*>(top)) {
        for (const auto& action : alert->actions()) {
            if (action->style() == AlertAction::Style::cancel) {
                alert->chooseAction(*action);
                return;
            }
        }
        return;
    }
    if (detail::isPresentedAsSheet(*top))
        detail::dismissAtUsersRequest(*top);
}

} // namespace

void WindowInputTarget::touch(TouchPhase phase, Point location)
{
    auto window = window_.lock();
    if (!window)
        return;
    TouchDispatcher& dispatcher = TouchDispatcher::shared();
    switch (phase) {
    case TouchPhase::began:
        window->layoutWindow(); // hit testing sees what is on screen
        dispatcher.touchBegan(*window, location);
        break;
    case TouchPhase::moved:
        dispatcher.touchMoved(location);
        break;
    case TouchPhase::ended:
        dispatcher.touchEnded(location);
        break;
    case TouchPhase::cancelled:
        dispatcher.touchCancelled();
        break;
    case TouchPhase::stationary:
        break;
    }
}

// Without a text input the keys go to the top screen's key commands (the space bar, the arrows).
void WindowInputTarget::insertText(const std::string& text)
{
    if (isEditingText()) {
        Keyboard::insertText(text);
        return;
    }
    if (auto window = window_.lock())
        performKeyCommand(*window, text);
}

// Escape answers the top presentation even while a text input takes the keys. Without a text input the
// arrows go to the top screen's key commands; with one, the editing keys go to it. kit's text inputs
// have no forward delete, and, like the phone's, no keys to move between lines.
void WindowInputTarget::keyCommand(KeyCommand command)
{
    auto window = window_.lock();
    if (window && command == KeyCommand::cancelOperation) {
        cancelTopPresentation(*window);
        return;
    }
    TextInput* input = Keyboard::activeInput();
    if (!input && window && (command == KeyCommand::moveLeft || command == KeyCommand::moveRight)) {
        performKeyCommand(*window, command == KeyCommand::moveLeft ? kit::KeyCommand::inputLeftArrow
                                                                  : kit::KeyCommand::inputRightArrow);
        return;
    }
    if (input && performTextEditingCommand(*input, command))
        return;
    switch (command) {
    case KeyCommand::deleteBackward:
        Keyboard::deleteBackward();
        break;
    case KeyCommand::insertNewline:
        Keyboard::pressReturn();
        break;
    default:
        break;
    }
}

bool WindowInputTarget::isEditingText() const { return Keyboard::activeInput() != nullptr; }

void WindowInputTarget::scroll(Point location, Point delta)
{
    if (auto window = window_.lock())
        scrollWheel(*window, location, delta);
}

void WindowInputTarget::contextMenu(Point location)
{
    if (auto window = window_.lock())
        presentContextMenu(*window, location);
}

} // namespace kit::desktop
