#pragma once

#include "kit/graphics/Geometry.h"

#include <string>

namespace kit {

// The platform's interface idioms, with its numbering.
enum class UserInterfaceIdiom { unspecified = -1, phone = 0, pad = 1, tv = 2, carPlay = 3, mac = 5, vision = 6 };

// The device the application believes it runs on: the screen, its safe area and keyboard, and the
// system generation that version checks compare against.
struct DeviceProfile {
    std::string name;
    UserInterfaceIdiom idiom = UserInterfaceIdiom::phone;
    Size screenSize;
    double scale = 1;
    EdgeInsets safeAreaInsets;
    double softwareKeyboardHeight = 0; // 0: no software keyboard
    int systemMajorVersion = 17;

    bool hasSoftwareKeyboard() const { return softwareKeyboardHeight > 0; }
    bool systemVersionAtLeast(int major) const { return systemMajorVersion >= major; }

    static DeviceProfile phone();
    static DeviceProfile pad();
    // The desktop window; its scale is the monitor's pixel ratio, but at least 2.
    static DeviceProfile desktop(double monitorPixelRatio = 1);

    // The profile in force for the process (the desktop profile unless one was set).
    static const DeviceProfile& current();
    static void setCurrent(DeviceProfile profile);
};

} // namespace kit
