/*
 * Registers, before launch, the bundle information, the one scene configuration and the main
 * storyboard.
 */
#include "src/app/ApplicationManifest.h"

#include "kit/foundation/Bundle.h"
#include "kit/ui/Application.h"
#include "src/app/MainInterface.h"
#include "src/app/SceneDelegate.h"

namespace tarvel {

void registerApplicationInformation()
{
    // Replaces the main bundle's information with only the display name and the version taken from
    // the build's TARVEL_VERSION.
    kit::Bundle::main().setInfoDictionary({
        {"CFBundleDisplayName", std::string("Tarvel")},
        {"CFBundleShortVersionString", std::string(TARVEL_VERSION)},
    });
}

void registerApplicationManifest()
{
    registerApplicationInformation();
    kit::Application::shared().registerSceneConfiguration("Default Configuration",
                                                          [] { return std::make_shared<SceneDelegate>(); });
    // Comes after the scene configuration is registered.
    readMainInterface();
}

} // namespace tarvel
