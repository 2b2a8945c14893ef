/*
 * At launch, fills the user defaults store with a value for each key that later screens read, then
 * starts clearing what earlier runs left behind. Every registerDefault overload writes only when
 * the key holds no object, so values changed in an earlier run survive each launch. Scenes get the
 * manifest's "Default Configuration" for their role, and the menu bar gets the stand-alone
 * screens' entries.
 */
#include "src/app/AppDelegate.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/photos/PhotoLibrary.h"
#include "src/app/StandAloneScreens.h"
#include "src/scorecard/ScorecardLists.h"
#include "src/settings/StoredAppearance.h"
#include "src/ui/DefaultsKeys.h"

namespace tarvel {

namespace {

// Copies the list's elements, in order, into a property-list array so that a scorecard list can be
// stored as a default.
kit::PropertyList::Array propertyListArray(const ScorecardList& list)
{
    return kit::PropertyList::Array(list.begin(), list.end());
}

} // namespace

bool AppDelegate::didFinishLaunching(kit::Application&, const kit::LaunchOptions&)
{
    // Runs before the cleanup, so the store is filled before launch reports success.
    registerDefaults();
    removeLeftoversOfEndedRuns();
    return true;
}

// Nothing else ever removes the copies that picks and exports leave in the temporary folder, nor what a
// crash in the middle of a save leaves in the library. Both go off the main thread.
void AppDelegate::removeLeftoversOfEndedRuns()
{
    kit::FileManager::defaultManager().removeTemporaryItemsOfEndedRuns();
    kit::PhotoLibrary::removeLeftoversOfInterruptedSaves();
}

kit::SceneConfiguration AppDelegate::configurationForConnecting(kit::Application&, kit::SceneSession& session,
                                                                const kit::ConnectionOptions&)
{
    // The delegate comes from the scene manifest (registerApplicationManifest).
    return {"Default Configuration", session.role, {}};
}

void AppDelegate::didDiscardSceneSessions(kit::Application&) {}

void AppDelegate::buildMenu(kit::MainMenu& menu) { addStandAloneScreenMenus(menu); }

void AppDelegate::registerDefaults()
{
    // The scorecard keys start from the default yards, par and score lists, the timestamps list
    // starts empty, and the saved-videos count starts at zero.
    registerDefault(DefaultsKeys::userInterfaceStyle, std::int64_t{2});
    registerDefault(DefaultsKeys::videosSaved, std::int64_t{0});
    registerDefault(DefaultsKeys::timestamps, kit::PropertyList::Array{});
    registerDefault(DefaultsKeys::yardsArray, propertyListArray(defaultYardsArray()));
    registerDefault(DefaultsKeys::parArray, propertyListArray(defaultParArray()));
    registerDefault(DefaultsKeys::scoreArray, propertyListArray(defaultScoreArray()));
}

void AppDelegate::registerDefault(const std::string& key, bool value)
{
    auto& defaults = kit::UserDefaults::standard();
    // A key that already has any object, whatever its type, is not written.
    if (!defaults.object(key))
        defaults.set(value, key);
}

void AppDelegate::registerDefault(const std::string& key, std::int64_t value)
{
    auto& defaults = kit::UserDefaults::standard();
    if (!defaults.object(key))
        defaults.set(value, key);
}

void AppDelegate::registerDefault(const std::string& key, kit::PropertyList::Array value)
{
    auto& defaults = kit::UserDefaults::standard();
    // The array, taken by value, is passed on with a move.
    if (!defaults.object(key))
        defaults.set(std::move(value), key);
}

} // namespace tarvel
