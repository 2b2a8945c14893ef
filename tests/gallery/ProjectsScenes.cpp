/*
 * Scenes for the two course grids. showGrid makes the screen the root of its own navigation
 * controller and lets it load. It then replaces the screen's names, image table and search list
 * with the fixed courses and reloads. The menu scenes then long-press a tile and may choose
 * Rename. The template relies on both screen types having data, imageDict, searchData and
 * collectionView.
 */
#include "kit/ui/MenuPresentation.h"
#include "kit/ui/NavigationController.h"
#include "src/projects/SavedCoursesViewController.h"
#include "src/projects/ViewController0.h"
#include "tests/gallery/Gallery.h"

namespace tarvel::gallery {

namespace {

const std::vector<std::pair<std::string, std::string>>& courses()
{
    // Each pair is a shown name and the asset image its tile uses; the list is built once, on the
    // first call.
    static const std::vector<std::pair<std::string, std::string>> list{
        {"Augusta National Golf Club", "golfCourse0"}, {"Pebble Beach", "golfCourse3"},
        {"St Andrews Old Course", "golfCourse5"},      {"Royal County Down", "golfCourse8"},
        {"Cypress Point", "golfCourse10"},             {"Pine Valley", "golfCourse12"},
        {"Shinnecock Hills", "golfCourse6"},
    };
    return list;
}

// The screen in a navigation controller of its own as the window's root, holding the courses above, as
// it does after the golfer has added and renamed some.
template <class Screen>
std::shared_ptr<Screen> showGrid(kit::Harness& harness)
{
    auto screen = std::make_shared<Screen>();
    harness.window()->setRootViewController(std::make_shared<kit::NavigationController>(screen));
    harness.advance(0.5);
    // Cleared after the first wait, so whatever the screen loaded by then is dropped.
    screen->data.clear();
    for (const auto& [name, image] : courses()) {
        screen->data.push_back(name);
        screen->imageDict[name] = image;
    }
    // Copied from the full list, so both lists hold the same seven names.
    screen->searchData = screen->data;
    screen->collectionView->reloadData();
    harness.advance(0.5);
    return screen;
}

kit::Point tileCenter(kit::Harness& harness, ProjectGridViewController& screen, int item)
{
    // Laid out first so the cell's frame is current when it is measured.
    harness.window()->layoutWindow();
    return harness.frameInWindow(*screen.collectionView->cellForItemAt(kit::IndexPath::forItem(item))).center();
}

void openMenu(kit::Harness& harness, ProjectGridViewController& screen, int item)
{
    harness.longPress(tileCenter(harness, screen, item));
    harness.advance(0.5);
}

} // namespace

std::vector<Scene> projectsScenes()
{
    return {
        {"my-projects.png", [](kit::Harness& harness) { showGrid<ViewController0>(harness); }},
        {"saved-scorecards.png", [](kit::Harness& harness) { showGrid<SavedCoursesViewController>(harness); }},
        {"projects-menu.png",
         [](kit::Harness& harness) {
             auto screen = showGrid<ViewController0>(harness);
             openMenu(harness, *screen, 1);
         }},
        {"projects-rename.png",
         [](kit::Harness& harness) {
             // Item 2 is St Andrews Old Course, by the list's order.
             auto screen = showGrid<SavedCoursesViewController>(harness);
             openMenu(harness, *screen, 2);
             harness.chooseMenuAction("Rename");
             harness.advance(1);
         }},
    };
}

} // namespace tarvel::gallery
