/*
 * Turns addresses fixed in the build into URLs and sends them out for the settings list's rate,
 * share, privacy and terms rows, the X profile and the store links. Every address passes through
 * fixedURL, which stops the program instead of opening nothing. The resulting URL then goes to the
 * shared URL opener, a share sheet, or an in-app browser screen presented by the caller.
 */
#include "src/settings/Actions.h"

#include "kit/foundation/Assert.h"
#include "kit/services/ActivityViewController.h"
#include "kit/services/SafariViewController.h"
#include "kit/services/URLOpener.h"
#include "src/app/BuildSettings.h"
#include "src/settings/SettingsViewController.h"

#include <memory>

namespace tarvel {

kit::URL fixedURL(const std::string& address)
{
    // An empty result here means the build holds an address that forms no URL, and KIT_FATAL ends
    // the run instead of returning.
    auto url = kit::URL::string(address);
    if (!url)
        KIT_FATAL("Expected a valid URL");
    return *url;
}

std::string reviewAddress(const std::string& appID)
{
    // Example: appID "123" gives storeWebAddress followed by "/app/id123?action=write-review".
    return std::string(BuildSettings::storeWebAddress) + "/app/id" + appID + "?action=write-review";
}

std::string shareAddress(const std::string& appID)
{
    return std::string(BuildSettings::storeWebAddress) + "/us/app/id" + appID;
}

void SettingsViewController::rateApp() { kit::URLOpener::shared().openURL(fixedURL(reviewAddress(appID))); }

// kit presents the share sheet as a sheet on every device, so it needs no popover anchor.
void SettingsViewController::shareApp()
{
    auto sheet = std::make_shared<kit::ActivityViewController>(
        std::vector<kit::ActivityItem>{fixedURL(shareAddress(appID)), std::string()});
    present(sheet, true);
}

void SettingsViewController::privacy() { openInSafari(*this, BuildSettings::privacyPolicyAddress); }

void SettingsViewController::terms() { openInSafari(*this, BuildSettings::termsAddress); }

void openInSafari(kit::ViewController& screen, const std::string& address)
{
    screen.present(std::make_shared<kit::SafariViewController>(fixedURL(address)), true);
}

void openXProfile()
{
    kit::URL app = fixedURL(std::string(BuildSettings::xAppProfilePrefix) + BuildSettings::xProfileHandle);
    kit::URL web = fixedURL(std::string(BuildSettings::xWebAddress) + "/" + BuildSettings::xProfileHandle);
    // Whether the X application is there may take the desktop a moment: the opener answers later.
    kit::URLOpener::shared().openURL(app, [web](bool opened) {
        if (!opened)
            kit::URLOpener::shared().openURL(web);
    });
}

void openStoreLink(const std::string& address) { kit::URLOpener::shared().openURL(fixedURL(address)); }

} // namespace tarvel
