#include "kit/desktop/DesktopApplication.h"
#include "src/app/AppDelegate.h"
#include "src/app/ApplicationManifest.h"

int main(int argc, char** argv)
{
    const kit::desktop::ApplicationInfo info{"Tarvel", "tarvel", {{"FeedbackAction", "Send Feedback", {}}}};
    tarvel::registerApplicationManifest();
    return kit::desktop::runApplication(argc, argv, info, [] { return std::make_shared<tarvel::AppDelegate>(); });
}
