#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/ui/KeyRouting.h"
#include "kit/ui/Touch.h"

#include <string>

namespace kit::desktop {

// Where the shell's input goes: one touch driven by the mouse (began, moved, ended or cancelled), text and
// the keys that do not type, wheel scrolling and the secondary button's context menu.
// Locations are in the window's points.
class InputTarget {
public:
    virtual ~InputTarget() = default;

    virtual void touch(TouchPhase phase, Point location) = 0;
    virtual void insertText(const std::string& text) = 0;
    virtual void keyAction(KeyAction action) = 0;
    // Whether a text input is first responder (the desktop's input methods are offered only then).
    virtual bool isEditingText() const = 0;
    // The wheel or the touchpad turned by `delta` points over `location` (positive: towards the end): the
    // innermost scroll view there takes what its content allows and the ones around it the rest.
    virtual void scroll(Point location, Point delta) = 0;
    // The secondary button was pressed at `location`: the context menu there opens.
    virtual void contextMenu(Point location) = 0;
};

} // namespace kit::desktop
