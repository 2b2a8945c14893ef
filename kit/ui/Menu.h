#pragma once

#include "kit/graphics/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// An item of a menu: an action or a menu of its own.
class MenuElement : public std::enable_shared_from_this<MenuElement> {
public:
    virtual ~MenuElement() = default;
    std::string title;
    Image image;
};

// A menu item that runs its handler when chosen.
class MenuAction : public MenuElement {
public:
    enum class State { off, on, mixed };
    enum Attributes : unsigned { attributesNone = 0, disabled = 1, destructive = 2, hidden = 4 };
    using Handler = std::function<void(MenuAction& action)>;

    static std::shared_ptr<MenuAction> make(std::string title, Image image = {}, Handler handler = {});

    State state = State::off;
    unsigned attributes = attributesNone;
    Handler handler;
    // For an action that is available only at times: asked each time its menu opens and before the
    // handler runs; while it answers false the action is greyed and does nothing.
    std::function<bool()> availability;

    bool isDestructive() const { return attributes & destructive; }
    // Disabled by its attributes, or by `availability` answering false now.
    bool isDisabled() const { return (attributes & disabled) || (availability && !availability()); }
    bool isHidden() const { return attributes & hidden; }
    // Runs the handler, as choosing the item does.
    void perform();
};

// A list of items with a title, shown as a popup list or, as a palette, in one row. In a single-selection
// menu choosing an action turns it on and its siblings off.
class Menu : public MenuElement {
public:
    enum Options : unsigned {
        optionsNone = 0,
        displayInline = 1u << 0,
        destructive = 1u << 1,
        singleSelection = 1u << 5,
        displayAsPalette = 1u << 7,
    };
    using Children = std::vector<std::shared_ptr<MenuElement>>;

    static std::shared_ptr<Menu> make(std::string title, Children children, unsigned options = optionsNone,
                                      Image image = {});

    Children children;
    unsigned options = optionsNone;

    bool isPalette() const { return options & displayAsPalette; }
    bool isSingleSelection() const { return options & singleSelection; }
    // The actions that are on.
    std::vector<std::shared_ptr<MenuAction>> selectedActions() const;
    // The first action with the title, in this menu or the menus inside it.
    std::shared_ptr<MenuAction> actionWithTitle(const std::string& title) const;
    // The menu directly holding `action`, if it is inside this one.
    const Menu* parentOf(const MenuAction& action) const;
};

} // namespace kit
