/*
 * Keeps the projects in the user-defaults store. The project map is stored as a plain property
 * list, while `imageDict`, `originalData` and the tile order are keyed archives, and each
 * project's settings sit under its name plus a suffix. Loading takes the stored map and keeps the
 * stored tile order only when it names the same projects. Each full save or delete synchronises
 * the store and then posts `didSaveNotification`, carrying the model's own address.
 */
#include "src/projects/ProjectModel.h"

#include "kit/foundation/KeyedArchiver.h"
#include "kit/foundation/KeyedUnarchiver.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/UserDefaults.h"
#include "src/ui/DefaultsKeys.h"

#include <algorithm>
#include <set>

namespace tarvel {

namespace {

kit::UserDefaults& store() { return kit::UserDefaults::standard(); }

void storeArchive(const kit::PropertyList& root, const std::string& key)
{
    store().set(kit::KeyedArchiver::archivedData(root), key);
}

std::optional<std::map<std::string, std::string>> storedSavedCourses()
{
    auto stored = store().object(DefaultsKeys::savedCourses);
    // A stored value that is not a map of strings counts as none.
    return stored ? stored->stringDictionary() : std::nullopt;
}

bool namesTheSameProjects(const std::vector<std::string>& names, const std::map<std::string, std::string>& map)
{
    std::set<std::string> named(names.begin(), names.end());
    // Names are compared as a set, so repeats collapse: {"A", "A", "B"} against map keys {A, B}
    // gives two against two and passes, keeping both "A" tiles.
    return named.size() == map.size() &&
           std::all_of(map.begin(), map.end(), [&](const auto& entry) { return named.count(entry.first) > 0; });
}

} // namespace

ProjectModel::ProjectModel() : imageDict{{defaultProjectName, defaultProjectImage}} {}

void ProjectModel::writeSavedCourses() const { store().set(kit::PropertyList(imageDict), DefaultsKeys::savedCourses); }

void ProjectModel::ensureSavedCourses() const
{
    // A value that does not read back as a string map is overwritten with this model's map.
    if (!storedSavedCourses())
        writeSavedCourses();
}

void ProjectModel::loadSavedCourses()
{
    auto map = storedSavedCourses();
    // With no readable map, the model keeps what it holds.
    if (!map)
        return;
    imageDict = std::move(*map);
    if (auto order = storedDragAndDropData(); order && namesTheSameProjects(*order, imageDict)) {
        data = std::move(*order);
        return;
    }
    // The fallback order is the map's, which is sorted by name.
    data.clear();
    for (const auto& [name, image] : imageDict)
        data.push_back(name);
}

void ProjectModel::reloadFromStore()
{
    loadSavedCourses();
    // A missing or unreadable archive leaves `originalData` as it was.
    if (auto stored = storedNameList(DefaultsKeys::originalData))
        originalData = std::move(*stored);
}

bool ProjectModel::namesAProject(const std::string& name) const
{
    return std::find(data.begin(), data.end(), name) != data.end();
}

void ProjectModel::announceSave() const
{
    kit::NotificationCenter::defaultCenter().post(didSaveNotification, {{senderKey, this}});
}

void ProjectModel::storeImageDict() const { storeArchive(kit::PropertyList(imageDict), DefaultsKeys::imageDict); }

void ProjectModel::saveProjects()
{
    storeImageDict();
    storeArchive(kit::PropertyList(originalData), DefaultsKeys::originalData);
    storeArchive(kit::PropertyList(data), DefaultsKeys::dragAndDropData);
    writeSavedCourses();
    store().synchronize();
    // The notice follows the synchronisation, so observers that reload find the new values.
    announceSave();
}

void ProjectModel::removeProjectDefaults(const std::string& name)
{
    // `data` no longer holds the deleted entry here, so a name still present means another tile
    // shares it. Only these three suffixes are removed, while `moveProjectDefaults` walks
    // `settingSuffixes()`.
    if (!namesAProject(name)) {
        for (const char* suffix : {DefaultsKeys::yardsSuffix, DefaultsKeys::parsSuffix, DefaultsKeys::scoresSuffix})
            store().removeObject(name + suffix);
    }
    storeImageDict();
    if (auto found = std::find(originalData.begin(), originalData.end(), name); found != originalData.end()) {
        originalData.erase(found);
        storeArchive(kit::PropertyList(originalData), DefaultsKeys::originalData);
    }
    store().synchronize();
    announceSave();
}

void ProjectModel::moveProjectDefaults(const std::string& oldName, const std::string& newName)
{
    bool keepOld = namesAProject(oldName);
    for (const auto& suffix : DefaultsKeys::settingSuffixes()) {
        auto value = store().object(oldName + suffix);
        if (!value)
            continue;
        store().set(*value, newName + suffix);
        // When another entry still bears the old name, the settings are copied and also stay under
        // the old keys.
        if (!keepOld)
            store().removeObject(oldName + suffix);
    }
}

std::optional<std::vector<std::string>> storedDragAndDropData() { return storedNameList(DefaultsKeys::dragAndDropData); }

std::optional<std::vector<std::string>> storedNameList(const std::string& key)
{
    auto archive = store().dataForKey(key);
    if (!archive)
        return std::nullopt;
    auto root = kit::KeyedUnarchiver::unarchiveTopLevelObject(*archive);
    if (!root)
        return std::nullopt;
    return root.value().stringArray();
}

} // namespace tarvel
