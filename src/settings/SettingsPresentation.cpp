/*
 * Wraps a new settings list in a navigation controller of its own, so its title and close button
 * have a bar to sit in, and presents it animated from the given screen.
 */
#include "src/settings/SettingsPresentation.h"

#include "kit/ui/NavigationController.h"
#include "src/settings/SettingsViewController.h"

namespace tarvel {

void presentSettings(kit::ViewController& screen)
{
    auto navigation = std::make_shared<kit::NavigationController>(std::make_shared<SettingsViewController>());
    navigation->modalPresentationStyle = kit::ModalPresentationStyle::automatic;
    screen.present(navigation, true);
}

} // namespace tarvel
