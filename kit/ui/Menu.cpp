/*
 * Builds actions and menus and runs an action's handler. It also walks the tree of nested menus
 * depth first to find the actions that are on, an action by title, or the menu directly holding an
 * action.
 */
#include "kit/ui/Menu.h"

namespace kit {

std::shared_ptr<MenuAction> MenuAction::make(std::string title, Image image, Handler handler)
{
    auto action = std::make_shared<MenuAction>();
    action->title = std::move(title);
    action->image = std::move(image);
    action->handler = std::move(handler);
    return action;
}

void MenuAction::perform()
{
    if (!handler || isDisabled())
        return;
    // The handler may drop the last reference to this action or replace its own handler, so both
    // the action and a copy of the handler are held for the call.
    auto keepAlive = shared_from_this();
    auto run = handler;
    run(*this);
}

std::shared_ptr<Menu> Menu::make(std::string title, Children children, unsigned options, Image image)
{
    auto menu = std::make_shared<Menu>();
    menu->title = std::move(title);
    menu->children = std::move(children);
    menu->options = options;
    menu->image = std::move(image);
    return menu;
}

std::vector<std::shared_ptr<MenuAction>> Menu::selectedActions() const
{
    std::vector<std::shared_ptr<MenuAction>> selected;
    for (const auto& child : children) {
        // Actions that are on are collected, and nested menus add theirs in place, so the result
        // keeps menu order at any depth.
        if (auto action = std::dynamic_pointer_cast<MenuAction>(child); action && action->state == MenuAction::State::on)
            selected.push_back(action);
        else if (auto menu = std::dynamic_pointer_cast<Menu>(child)) {
            auto inner = menu->selectedActions();
            selected.insert(selected.end(), inner.begin(), inner.end());
        }
    }
    return selected;
}

std::shared_ptr<MenuAction> Menu::actionWithTitle(const std::string& wanted) const
{
    for (const auto& child : children) {
        // A nested menu is searched before the siblings after it, so the first match depth first
        // wins.
        if (auto action = std::dynamic_pointer_cast<MenuAction>(child); action && action->title == wanted)
            return action;
        if (auto menu = std::dynamic_pointer_cast<Menu>(child)) {
            if (auto found = menu->actionWithTitle(wanted))
                return found;
        }
    }
    return nullptr;
}

const Menu* Menu::parentOf(const MenuAction& action) const
{
    for (const auto& child : children) {
        // Matches by address, so only that very action object counts, not another one with the
        // same title.
        if (child.get() == &action)
            return this;
        if (auto menu = std::dynamic_pointer_cast<Menu>(child)) {
            if (const Menu* found = menu->parentOf(action))
                return found;
        }
    }
    return nullptr;
}

} // namespace kit
