#pragma once

#include "kit/ui/Scene.h"

#include <optional>
#include <string>
#include <vector>

namespace kit::desktop {

// What the phone keeps in the application's information property list: the name shown to the user, the
// desktop entry the application is installed as, the quick actions it offers and its version.
struct ApplicationInfo {
    std::string displayName;
    std::string desktopEntryName; // tarvel → tarvel.desktop, also the instance socket's name
    std::vector<ShortcutItem> shortcutItems;
    std::string version;

    // The offered quick action of this type; nothing for any other string.
    std::optional<ShortcutItem> shortcutItem(const std::string& type) const;
};

} // namespace kit::desktop
