/*
 * Forwards each kind of input to the kit window's own routing functions. The window is held
 * weakly, so input arriving after the window is gone is dropped. isEditingText asks the keyboard
 * rather than the window.
 */
#include "kit/desktop/WindowInputTarget.h"

#include "kit/services/Pasteboard.h"
#include "kit/ui/ContextMenuInteraction.h"
#include "kit/ui/KeyRouting.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/TouchDispatcher.h"
#include "kit/ui/WheelScrolling.h"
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
    // Stationary does nothing here, and MouseTouchTracker never sends it.
    case TouchPhase::stationary:
        break;
    }
}

void WindowInputTarget::insertText(const std::string& text)
{
    if (auto window = window_.lock())
        routeTypedText(*window, text);
}

void WindowInputTarget::keyAction(KeyAction action)
{
    // Key actions are given the general pasteboard, the same one the shell's text editing commands
    // use.
    if (auto window = window_.lock())
        routeKeyAction(*window, action, Pasteboard::general());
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
