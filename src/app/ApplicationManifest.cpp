#include "src/app/ApplicationManifest.h"

#include "kit/foundation/Bundle.h"
#include "kit/ui/Application.h"
#include "src/app/MainInterface.h"
#include "src/app/SceneDelegate.h"

namespace tarvel {

void registerApplicationManifest()
{
    kit::Bundle::main().setInfoDictionary({
        {"CFBundleDisplayName", std::string("Tarvel")},
        {"CFBundleShortVersionString", std::string(TARVEL_VERSION)},
    });
    kit::Application::shared().registerSceneConfiguration("Default Configuration",
                                                          [] { return std::make_shared<SceneDelegate>(); });
    readMainInterface();
}

} // namespace tarvel
