#include "kit/desktop/DesktopApplication.h"
#include "kit/foundation/Bundle.h"
#include "src/app/AppDelegate.h"
#include "src/app/ApplicationManifest.h"

int main(int argc, char** argv)
{
    tarvel::registerApplicationManifest();
    const kit::desktop::ApplicationInfo info{kit::Bundle::main().stringForInfoKey("CFBundleDisplayName").value_or(""),
                                             "tarvel", {{"FeedbackAction", "Send Feedback", {}}}};
    return kit::desktop::runApplication(argc, argv, info, [] { return std::make_shared<tarvel::AppDelegate>(); });
}
