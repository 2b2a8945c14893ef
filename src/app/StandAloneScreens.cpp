/*
 * Adds the stand-alone screens to the menu bar and presents them over whatever the key window
 * shows on top. An entry is made only when the main storyboard has its scene. Entries are greyed
 * while the topmost screen is one that closes only at its own end.
 */
#include "src/app/StandAloneScreens.h"

#include "kit/ui/Application.h"
#include "kit/ui/InterfaceDescription.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"

#include <map>

namespace tarvel {

namespace {

constexpr const char* viewMenuTitle = "View";

// Follows the chain of presented controllers from the key window's root to the last one. Returns
// null when there is no key window or it has no root.
kit::ViewController* topmostScreen()
{
    kit::Window* window = kit::Application::shared().keyWindow();
    kit::ViewController* top = window ? window->rootViewController().get() : nullptr;
    while (top && top->presentedViewController())
        top = top->presentedViewController().get();
    return top;
}

bool isOfScene(const kit::ViewController& screen, const std::string& scene)
{
    return screen.interfaceScene() && screen.interfaceScene()->identifier == scene;
}

std::shared_ptr<kit::Menu> menuTitled(kit::MainMenu& bar, const std::string& title)
{
    if (auto existing = bar.menu(title))
        return existing;
    // A menu with that title that does not exist yet is created empty and appended to the end of
    // the bar.
    bar.menus.push_back(kit::Menu::make(title, {}));
    return bar.menus.back();
}

} // namespace

const std::vector<StandAloneScreen>& standAloneScreens()
{
    static const std::vector<StandAloneScreen> screens{
        {kit::MainMenu::fileMenuTitle, "My Projects", "MyProjects"},
        {kit::MainMenu::fileMenuTitle, "Saved Scorecards", "SavedScorecards"},
        {viewMenuTitle, "Appearance", "Appearance"},
        {viewMenuTitle, "Timed Progress", "Loader"},
    };
    return screens;
}

void addStandAloneScreenMenus(kit::MainMenu& bar)
{
    // Grouping by menu title keeps each menu's entries in table order; for example, File gets My
    // Projects and then Saved Scorecards.
    std::map<std::string, kit::Menu::Children> entries;
    for (const auto& screen : standAloneScreens()) {
        // With no main storyboard, no entries are made at all.
        if (!kit::Storyboard::main() || !kit::Storyboard::main()->description().scene(screen.scene))
            continue;
        auto entry = kit::MenuAction::make(screen.title, {},
                                           [scene = screen.scene](kit::MenuAction&) { openStandAloneScreen(scene); });
        entry->availability = canOpenStandAloneScreen;
        entries[screen.menu].push_back(std::move(entry));
    }
    for (auto& [title, actions] : entries) {
        auto& children = menuTitled(bar, title)->children;
        // The screens come first, above the group that holds "Quit".
        children.insert(children.begin(), kit::Menu::make("", std::move(actions), kit::Menu::displayInline));
    }
}

bool canOpenStandAloneScreen()
{
    kit::ViewController* top = topmostScreen();
    return top && !top->closesOnlyAtItsOwnEnd;
}

void openStandAloneScreen(const std::string& scene)
{
    kit::ViewController* top = topmostScreen();
    // canOpenStandAloneScreen fails when top is null, so top is dereferenced only after that check
    // passes. Choosing the entry for the screen already on top does nothing.
    if (!canOpenStandAloneScreen() || !kit::Storyboard::main() || isOfScene(*top, scene))
        return;
    top->present(kit::Storyboard::main()->instantiateViewController(scene), true);
}

} // namespace tarvel
