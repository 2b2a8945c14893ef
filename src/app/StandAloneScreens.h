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

// Presents a new screen of the scene, animated, over the topmost screen of the key window; nothing
// happens when that screen is one of the same scene already.
void openStandAloneScreen(const std::string& scene);

} // namespace tarvel
