/*
 * A single shared screen whose bounds and scale are read from the current device profile on each
 * call.
 */
#include "kit/ui/Screen.h"

#include "kit/ui/DeviceProfile.h"

namespace kit {

const Screen& Screen::main()
{
    static const Screen screen;
    return screen;
}

Rect Screen::bounds() const { return {{0, 0}, DeviceProfile::current().screenSize}; }

double Screen::scale() const { return DeviceProfile::current().scale; }

} // namespace kit
