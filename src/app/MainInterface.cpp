/*
 * Describes as data the screens that are created from the main storyboard rather than built in
 * code. These are a full-screen loading card and four screens, each wrapped in a navigation
 * controller of its own. Before the description becomes the main storyboard, every class name it
 * uses is registered with the runtime.
 */
#include "src/app/MainInterface.h"

#include "kit/ui/RuntimeClasses.h"
#include "kit/ui/Storyboard.h"
#include "src/export/LoaderViewController.h"
#include "src/projects/SavedCoursesViewController.h"
#include "src/projects/ViewController0.h"
#include "src/settings/AppearanceSettingsViewController.h"
#include "src/settings/SettingsViewController.h"
#include "src/ui/BlurEffectView.h"
#include "src/ui/CustomCollectionView.h"
#include "src/ui/CustomScrollView.h"
#include "src/ui/CustomTableView.h"
#include "src/ui/PushBothToLeftSegue.h"

namespace tarvel {

namespace {

using kit::ConstraintDescription;
using kit::SceneDescription;
using kit::SegueDescription;
using kit::SegueKind;
using kit::ViewDescription;

// A card in the middle of the screen: "Loading", the track with its bar, and Cancel.
SceneDescription loaderScene()
{
    // The constraints stack the card's contents from its top edge. The title's 22 points run from
    // 28 to 50. The track runs from 74 to 82, which is 24 below the title. Cancel starts at 106,
    // which is 24 below the track. The bar starts at zero width under the constraint name
    // progressLoaderWidth, and the track is exposed through the outlet progressLoaderContainer.
    // Cancel sends dismissWithSender:, and the unwind segue unwindLoaderCancelled goes to
    // unwindSaveTemplateWithSegue:.
    return {
        .identifier = "Loader",
        .controllerClass = "LoaderViewController",
        .presentationStyle = kit::ModalPresentationStyle::fullScreen,
        .view = ViewDescription{
            .backgroundColor = "systemGray6Color",
            .subviews = {{
                .id = "card",
                .frame = {45, 337, 300, 170},
                .backgroundColor = "systemBackgroundColor",
                .cornerRadius = 16,
                .subviews = {
                    {.id = "frost", .viewClass = "BlurEffectView"},
                    {.id = "title", .viewClass = "Label", .frame = {110, 28, 80, 22}, .text = "Loading",
                     .textColor = "labelColor", .fontSize = 18, .fontWeight = kit::FontWeight::semibold},
                    {.id = "track", .outlet = "progressLoaderContainer", .frame = {30, 74, 240, 8},
                     .backgroundColor = "systemGray5Color", .cornerRadius = 4,
                     .subviews = {{.id = "bar", .frame = {0, 0, 0, 8}, .backgroundColor = "AccentColor",
                                   .cornerRadius = 4}}},
                    {.id = "cancel", .viewClass = "Button", .frame = {110, 110, 80, 36}, .text = "Cancel",
                     .textColor = "AccentColor", .fontSize = 17, .fontWeight = kit::FontWeight::semibold},
                },
            }},
        },
        .constraints = {
            {"card.centerX == view.centerX"},
            {"card.centerY == view.centerY"},
            {"card.width == 300"},
            {"card.height == 170"},
            {"title.top == card.top + 28"},
            {"title.centerX == card.centerX"},
            {"track.top == title.bottom + 24"},
            {"track.centerX == card.centerX"},
            {"track.width == 240"},
            {"track.height == 8"},
            {"bar.leading == track.leading"},
            {"bar.top == track.top"},
            {"bar.bottom == track.bottom"},
            {"bar.width == 0", "progressLoaderWidth"},
            {"cancel.top == track.bottom + 24"},
            {"cancel.centerX == card.centerX"},
        },
        .actions = {{.view = "cancel", .action = "dismissWithSender:"}},
        .segues = {{.identifier = "unwindLoaderCancelled", .kind = SegueKind::unwind,
                    .unwindAction = "unwindSaveTemplateWithSegue:"}},
    };
}

// A screen that builds its views in code, inside a navigation controller of its own: the navigation
// scene is `identifier`, its root scene `identifier` + "Root".
std::vector<SceneDescription> inNavigation(const std::string& identifier, const std::string& controllerClass,
                                           std::vector<SegueDescription> segues = {})
{
    // For example, inNavigation("Settings", "SettingsViewController") gives a NavigationController
    // scene "Settings" whose root is the scene "SettingsRoot". Any segues belong to the root
    // scene, not to the navigation scene.
    return {
        {.identifier = identifier, .controllerClass = "NavigationController", .rootScene = identifier + "Root"},
        {.identifier = identifier + "Root", .controllerClass = controllerClass, .segues = std::move(segues)},
    };
}

} // namespace

kit::InterfaceDescription mainInterface()
{
    // The loader scene comes first. The navigation pairs follow in the order they are added, each
    // with its wrapper first and its root second.
    kit::InterfaceDescription description{.scenes = {loaderScene()}};
    auto add = [&](std::vector<SceneDescription> scenes) {
        description.scenes.insert(description.scenes.end(), scenes.begin(), scenes.end());
    };
    // Only the My Projects root has a segue: toSettings opens the Settings navigation scene
    // through PushBothToLeftSegue, which is registered below under that name.
    add(inNavigation("MyProjects", "ViewController0",
                     {{.identifier = "toSettings", .kind = SegueKind::custom, .destination = "Settings",
                       .segueClass = "PushBothToLeftSegue"}}));
    add(inNavigation("SavedScorecards", "SavedCoursesViewController"));
    add(inNavigation("Appearance", "AppearanceSettingsViewController"));
    add(inNavigation("Settings", "SettingsViewController"));
    return description;
}

// Each string must match, letter for letter, the class name that the description gives in
// controllerClass, viewClass or segueClass.
void registerInterfaceClasses()
{
    kit::RuntimeClasses::registerController<LoaderViewController>("LoaderViewController");
    kit::RuntimeClasses::registerController<ViewController0>("ViewController0");
    kit::RuntimeClasses::registerController<SavedCoursesViewController>("SavedCoursesViewController");
    kit::RuntimeClasses::registerController<AppearanceSettingsViewController>("AppearanceSettingsViewController");
    kit::RuntimeClasses::registerController<SettingsViewController>("SettingsViewController");
    kit::RuntimeClasses::registerView<BlurEffectView>("BlurEffectView");
    kit::RuntimeClasses::registerView<CustomScrollView>("CustomScrollView");
    kit::RuntimeClasses::registerView<CustomCollectionView>("CustomCollectionView");
    kit::RuntimeClasses::registerView<CustomTableView>("CustomTableView");
    kit::RuntimeClasses::registerSegue<PushBothToLeftSegue>("PushBothToLeftSegue");
}

void readMainInterface()
{
    // The classes go in before the storyboard is made, because the description refers to them by
    // name.
    registerInterfaceClasses();
    // The storyboard made here is the one that Storyboard::main() returns, which the stand-alone
    // screen menus check for scenes.
    kit::Storyboard::setMain(kit::Storyboard::make(mainInterface()));
}

} // namespace tarvel
