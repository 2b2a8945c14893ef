#pragma once

#include "kit/ui/Menu.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

// The menu bar of a desktop window: menus of actions, built once at launch by the application delegate.
// It starts with the standard "File" menu holding "Quit", which asks the platform to end the program.
class MainMenu {
public:
    static constexpr const char* fileMenuTitle = "File";
    static constexpr const char* quitTitle = "Quit";

    MainMenu();

    std::vector<std::shared_ptr<Menu>> menus;

    // The menu of that title; none when the bar has no such menu.
    std::shared_ptr<Menu> menu(const std::string& title) const;
    // The first action of that title in any menu.
    std::shared_ptr<MenuAction> action(const std::string& title) const;
    const std::shared_ptr<MenuAction>& quitAction() const { return quit_; }

private:
    std::shared_ptr<MenuAction> quit_;
};

} // namespace kit
