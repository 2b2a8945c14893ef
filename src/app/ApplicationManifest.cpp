#include "src/app/ApplicationManifest.h"

#include "kit/ui/Application.h"
#include "src/app/MainInterface.h"
#include "src/app/SceneDelegate.h"

namespace tarvel {

void registerApplicationManifest()
{
    kit::Application::shared().registerSceneConfiguration("Default Configuration",
                                                          [] { return std::make_shared<SceneDelegate>(); });
    readMainInterface();
}

} // namespace tarvel
