#include "kit/desktop/WindowInputTarget.h"

#include "kit/ui/Window.h"

namespace kit::desktop {

// FIXME: kit's touches, first responder text input and scroll views are not there yet; each entry point
// below becomes a call into the window once they are.

void WindowInputTarget::touch(TouchPhase phase, Point location)
{
    (void)phase, (void)location;
}

void WindowInputTarget::insertText(const std::string& text) { (void)text; }

void WindowInputTarget::keyCommand(KeyCommand command) { (void)command; }

bool WindowInputTarget::isEditingText() const { return false; }

void WindowInputTarget::scroll(Point location, Point delta)
{
    (void)location, (void)delta;
}

} // namespace kit::desktop
