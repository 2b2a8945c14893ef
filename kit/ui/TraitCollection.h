#pragma once

#include "kit/graphics/Color.h"
#include "kit/ui/DeviceProfile.h"

namespace kit {

// What a view's environment says about how to draw it.
struct TraitCollection {
    InterfaceStyle userInterfaceStyle = InterfaceStyle::light;
    UserInterfaceIdiom userInterfaceIdiom = UserInterfaceIdiom::phone;
    double displayScale = 1;
    friend bool operator==(const TraitCollection&, const TraitCollection&) = default;
};

} // namespace kit
