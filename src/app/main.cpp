#include "kit/desktop/DesktopApplication.h"
#include "kit/foundation/Bundle.h"
#include "src/app/AppDelegate.h"
#include "src/app/ApplicationManifest.h"

int main(int argc, char** argv)
{
    tarvel::registerApplicationInformation();
    const kit::Bundle& bundle = kit::Bundle::main();
    const kit::desktop::ApplicationInfo info{bundle.stringForInfoKey("CFBundleDisplayName").value_or(""), "tarvel",
                                             {{"FeedbackAction", "Send Feedback", {}}},
                                             bundle.stringForInfoKey("CFBundleShortVersionString").value_or("")};
    // The manifest's interface description is checked against the asset catalogue: it is registered once
    // the program has found its art.
    return kit::desktop::runApplication(argc, argv, info, tarvel::registerApplicationManifest,
                                        [] { return std::make_shared<tarvel::AppDelegate>(); });
}
