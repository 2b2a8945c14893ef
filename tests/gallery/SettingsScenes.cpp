/*
 * Settings scenes, each made by styled: it stores an appearance value, applies it to the root
 * screen, then runs one opener. The openers tap the editor's gear, present the appearance list,
 * tap the first settings row, or open the web fixture's first page in the in-app browser. The
 * later openers find the settings list again from the harness's top view controller. Stored value
 * 1 is the light look, as storeLightLook also writes.
 */
#include "kit/foundation/UserDefaults.h"
#include "kit/services/SafariViewController.h"
#include "kit/ui/NavigationController.h"
#include "src/settings/Actions.h"
#include "src/settings/AppearanceSettingsViewController.h"
#include "src/settings/SettingsViewController.h"
#include "src/settings/StoredAppearance.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/gallery/Gallery.h"
#include "tests/kit/services/WebFixture.h"
#include "tests/src/scorecard/EditorTestSupport.h"

namespace tarvel::gallery {

namespace {

void settle(kit::Harness& harness) { harness.advance(1); }

// Each scene is pictured dark, as a fresh installation is, and light.
void chooseStyle(kit::Harness& harness, std::int64_t stored)
{
    kit::UserDefaults::standard().set(stored, DefaultsKeys::userInterfaceStyle);
    // The root screen is restyled from the value just stored.
    applyStoredAppearance(*harness.window()->rootViewController());
}

void openSettings(kit::Harness& harness)
{
    auto editor = testing::editorOf(*harness.window());
    auto* navigation = editor->navigationController();
    auto item = editor->navigationItem().rightBarButtonItem();
    // With no navigation controller or no right bar item nothing is tapped, but the wait still
    // runs.
    if (kit::View* gear = navigation && item ? navigation->navigationBar().viewForItem(*item) : nullptr)
        harness.tap(*gear);
    settle(harness);
}

void openAppearance(kit::Harness& harness)
{
    auto list = std::make_shared<AppearanceSettingsViewController>();
    harness.window()->rootViewController()->present(std::make_shared<kit::NavigationController>(list), true);
    settle(harness);
}

void openContactAlert(kit::Harness& harness)
{
    openSettings(harness);
    auto* sheet = dynamic_cast<kit::NavigationController*>(harness.topViewController());
    auto* settings = sheet ? dynamic_cast<SettingsViewController*>(sheet->topViewController()) : nullptr;
    // Row 0 of section 0 is tapped only when the settings list is found and the cell exists.
    if (auto contact = settings ? settings->tableView->cellForRowAt({0, 0}) : nullptr)
        harness.tap(*contact);
    settle(harness);
}

// The in-app browser over the settings list, once the fixture's page has loaded and drawn.
void openWebPage(kit::Harness& harness)
{
    openSettings(harness);
    auto* sheet = dynamic_cast<kit::NavigationController*>(harness.topViewController());
    auto* settings = sheet ? dynamic_cast<SettingsViewController*>(sheet->topViewController()) : nullptr;
    // Without the settings list the scene stops here, with no browser and no wait.
    if (!settings)
        return;
    // The fixture is made in the harness home and lasts until this function returns.
    kit::testing::WebFixture site(harness.home());
    openInSafari(*settings, site.firstPage.absoluteString());
    settle(harness);
    // Waits until the web view's corner shows the fixture's corner colour, meaning the page has
    // drawn.
    if (auto* browser = dynamic_cast<kit::SafariViewController*>(harness.topViewController()))
        kit::testing::pageComesToShow(harness, *browser, kit::testing::cornerPoint(*browser->webView()),
                                      kit::testing::WebFixture::cornerColor);
}

Scene styled(const std::string& name, std::int64_t stored, void (*open)(kit::Harness&))
{
    // The style is applied before opening, so the screen opens in that look.
    return {name, [stored, open](kit::Harness& harness) {
                chooseStyle(harness, stored);
                open(harness);
            }};
}

} // namespace

std::vector<Scene> settingsScenes()
{
    return {
        styled("settings.png", 2, openSettings),
        styled("settings-light.png", 1, openSettings),
        styled("appearance.png", 2, openAppearance),
        styled("appearance-light.png", 1, openAppearance),
        styled("contact-alert.png", 2, openContactAlert),
        styled("contact-alert-light.png", 1, openContactAlert),
        styled("web-page.png", 2, openWebPage),
    };
}

} // namespace tarvel::gallery
