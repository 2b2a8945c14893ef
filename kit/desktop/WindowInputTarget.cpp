#include "kit/desktop/WindowInputTarget.h"

#include "kit/ui/ContextMenuInteraction.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/TouchDispatcher.h"
#include "kit/ui/Window.h"

namespace kit::desktop {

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

void WindowInputTarget::insertText(const std::string& text) { Keyboard::insertText(text); }

// kit's text inputs keep no caret of their own to move and have no forward delete; like the phone's keys,
// only typing, backspace and return reach them.
void WindowInputTarget::keyCommand(KeyCommand command)
{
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

// FIXME: kit has no scroll view yet; the wheel moves the content offset of the one under `location` once
// it does.
void WindowInputTarget::scroll(Point location, Point delta)
{
    (void)location, (void)delta;
}

void WindowInputTarget::contextMenu(Point location)
{
    if (auto window = window_.lock())
        presentContextMenu(*window, location);
}

} // namespace kit::desktop
