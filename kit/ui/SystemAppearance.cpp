/*
 * Holds the process-wide light or dark style and tells every window of the application when it
 * changes.
 */
#include "kit/ui/SystemAppearance.h"

#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

InterfaceStyle& currentStyle()
{
    // A function-local static, so its value is set on first use, in whatever order statics are
    // initialised.
    static InterfaceStyle style = InterfaceStyle::light;
    return style;
}

} // namespace

InterfaceStyle SystemAppearance::interfaceStyle() { return currentStyle(); }

void SystemAppearance::setInterfaceStyle(InterfaceStyle style)
{
    if (style == InterfaceStyle::unspecified)
        style = InterfaceStyle::light;
    InterfaceStyle previous = currentStyle();
    if (style == previous)
        return;
    currentStyle() = style;
    // Each window is given the previous style, so it can compare the old style with the new one.
    for (Window* window : Application::shared().windows())
        window->systemInterfaceStyleDidChange(previous);
}

} // namespace kit
