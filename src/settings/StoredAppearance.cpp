#include "src/settings/StoredAppearance.h"

#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Window.h"

#include <optional>

namespace tarvel {

namespace {

std::optional<kit::InterfaceStyle> storedStyle()
{
    switch (kit::UserDefaults::standard().integerForKey("userInterfaceStyle")) {
    case 0: return kit::InterfaceStyle::unspecified;
    case 1: return kit::InterfaceStyle::light;
    case 2: return kit::InterfaceStyle::dark;
    default: return std::nullopt;
    }
}

} // namespace

void applyStoredAppearance(kit::ViewController& screen)
{
    auto style = storedStyle();
    if (!style)
        return;
    const auto& view = screen.viewIfLoaded();
    if (kit::Window* window = view ? view->window() : nullptr)
        window->setOverrideUserInterfaceStyle(*style);
}

} // namespace tarvel
