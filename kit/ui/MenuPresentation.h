#pragma once

#include "kit/ui/Forward.h"

#include <memory>
#include <string>

namespace kit {

class Menu;
class MenuAction;

// Shows a menu as a popup list next to the view it belongs to, over everything else in the window; a tap
// outside the list closes it. One menu is shown at a time.
void presentMenu(std::shared_ptr<Menu> menu, View& source);

namespace MenuPresentation {
bool isShown();
// The menu on screen, if any.
std::shared_ptr<Menu> shownMenu();
// The row (or palette cell) that shows an action of the menu on screen.
View* viewForAction(const std::string& title);
// Chooses the action, as a tap on its row does: the list closes, then the action runs. False when no
// menu is shown or it has no enabled action of that title.
bool choose(const std::string& title);
void dismiss();
} // namespace MenuPresentation

} // namespace kit
