/*
 * Scans the quick actions in order and returns a copy of the first whose type matches, else
 * nothing.
 */
#include "kit/desktop/ApplicationInfo.h"

namespace kit::desktop {

std::optional<ShortcutItem> ApplicationInfo::shortcutItem(const std::string& type) const
{
    for (const ShortcutItem& item : shortcutItems) {
        if (item.type == type)
            return item;
    }
    return std::nullopt;
}

} // namespace kit::desktop
