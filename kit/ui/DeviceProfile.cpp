/*
 * Builds the phone, pad and desktop presets and keeps one process-wide profile, which `current`
 * reads and `setCurrent` replaces.
 */
#include "kit/ui/DeviceProfile.h"

#include <algorithm>

namespace kit {

namespace {

DeviceProfile& currentProfile()
{
    // A function-local static, created on the first call from the desktop preset with its default
    // ratio of 1, so its scale is max(2, 1) = 2.
    static DeviceProfile profile = DeviceProfile::desktop();
    return profile;
}

} // namespace

DeviceProfile DeviceProfile::phone()
{
    return {"phone", UserInterfaceIdiom::phone, {390, 844}, 3, {47, 0, 34, 0}, 336, 17};
}

DeviceProfile DeviceProfile::pad()
{
    return {"pad", UserInterfaceIdiom::pad, {1024, 1366}, 2, {24, 0, 20, 0}, 0, 17};
}

DeviceProfile DeviceProfile::desktop(double monitorPixelRatio)
{
    return {"desktop", UserInterfaceIdiom::mac, {800, 1000}, std::max(2.0, monitorPixelRatio), {}, 0, 17};
}

const DeviceProfile& DeviceProfile::current() { return currentProfile(); }

void DeviceProfile::setCurrent(DeviceProfile profile) { currentProfile() = std::move(profile); }

} // namespace kit
