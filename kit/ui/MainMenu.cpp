/*
 * Builds the default menu bar. It finds menus by title among the top-level menus only, and finds
 * actions by title in every nested menu.
 */
#include "kit/ui/MainMenu.h"

#include "kit/ui/Application.h"

namespace kit {

MainMenu::MainMenu()
    : quit_(MenuAction::make(quitTitle, {}, [](MenuAction&) { Application::shared().requestQuit(); }))
{
    // Quit sits in an untitled submenu marked inline, and action() still finds it because
    // actionWithTitle searches nested menus.
    menus.push_back(Menu::make(fileMenuTitle, {Menu::make("", {quit_}, Menu::displayInline)}));
}

std::shared_ptr<Menu> MainMenu::menu(const std::string& title) const
{
    for (const auto& candidate : menus) {
        if (candidate->title == title)
            return candidate;
    }
    return nullptr;
}

std::shared_ptr<MenuAction> MainMenu::action(const std::string& title) const
{
    for (const auto& candidate : menus) {
        if (auto found = candidate->actionWithTitle(title))
            return found;
    }
    return nullptr;
}

} // namespace kit
