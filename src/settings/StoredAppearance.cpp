/*
 * Maps the integer stored under DefaultsKeys::userInterfaceStyle to a window interface style and
 * applies it to the window showing a screen. Both the appearance list and applyStoredAppearance go
 * through interfaceStyleForStoredValue, so the numbering 0, 1 and 2 is defined in one place.
 */
#include "src/settings/StoredAppearance.h"

#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Window.h"
#include "src/ui/DefaultsKeys.h"

namespace tarvel {

std::optional<kit::InterfaceStyle> interfaceStyleForStoredValue(std::int64_t value)
{
    switch (value) {
    case 0: return kit::InterfaceStyle::unspecified;
    case 1: return kit::InterfaceStyle::light;
    case 2: return kit::InterfaceStyle::dark;
    default: return std::nullopt;
    }
}

void setWindowStyle(kit::ViewController& screen, kit::InterfaceStyle style)
{
    // A screen whose view is not loaded, or not in a window, is left as it is.
    const auto& view = screen.viewIfLoaded();
    if (kit::Window* window = view ? view->window() : nullptr)
        window->setOverrideUserInterfaceStyle(style);
}

void applyStoredAppearance(kit::ViewController& screen)
{
    auto style = interfaceStyleForStoredValue(kit::UserDefaults::standard().integerForKey(DefaultsKeys::userInterfaceStyle));
    if (style)
        setWindowStyle(screen, *style);
}

} // namespace tarvel
