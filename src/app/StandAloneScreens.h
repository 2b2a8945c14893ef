#pragma once

#include "kit/ui/MainMenu.h"

#include <string>
#include <vector>

namespace tarvel {

// A screen that no screen of the road opens, reached from the menu bar: which menu holds its entry, the
// entry's title, and the scene of the interface description that it presents.
struct StandAloneScreen {
    std::string menu;
    std::string title;
    std::string scene;
};

const std::vector<StandAloneScreen>& standAloneScreens();

// The entries above, in their menus: "File" before its "Quit", "View" after it.
void addStandAloneScreenMenus(kit::MainMenu& menu);

// Whether a screen may be put over the topmost screen of the key window: not over one that only its own
// end closes (a progress card or the timed progress screen), as that end would close it too. The menu's
// screen entries are greyed meanwhile.
bool canOpenStandAloneScreen();

// Presents a new screen of the scene, animated, over the topmost screen of the key window; nothing
// happens when that screen is one of the same scene already, or when no screen may be put over it.
void openStandAloneScreen(const std::string& scene);

} // namespace tarvel
