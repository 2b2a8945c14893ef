#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarvel {

// What a project screen holds of its projects, and how it keeps them in the user-defaults store. A
// project is a name and the name of its picture; names may repeat in `data`, while `imageDict` and the
// per-project keys hold one entry per name.
struct ProjectModel {
    ProjectModel();

    // The names in tile order.
    std::vector<std::string> data;
    // The names shown while the search is active.
    std::vector<std::string> searchData;
    // Project name to image-asset name.
    std::map<std::string, std::string> imageDict;
    // The names "Saved Scorecards" has added.
    std::vector<std::string> originalData;

    // Posted after each write of the projects to the store; the writing model is under `senderKey`, as a
    // `const ProjectModel*`. Another screen that holds the projects takes them from the store again, so
    // that its next save does not write back what it held before.
    static constexpr const char* didSaveNotification = "ProjectsDidSave";
    static constexpr const char* senderKey = "sender";

    // The stored project map replaces `imageDict`, and its names `data`, when it is a map of strings. The
    // names keep the stored tile order when that order names the same projects, else the map's order.
    void loadSavedCourses();
    // `loadSavedCourses`, and `originalData` from its archive when that reads back as a list of names.
    void reloadFromStore();
    // The three archives and the stored project map, then a synchronisation.
    void saveProjects();
    // The deleted project's scorecard lists go, unless another entry of `data` still bears the name (the
    // caller has taken the deleted entry out); "imageDict" is archived as it stands (the caller removes
    // the name afterwards) and `originalData` loses the name's first occurrence.
    void removeProjectDefaults(const std::string& name);
    // The settings stored under the old name move to the new one, key by key; while another entry of
    // `data` still bears the old name, they are copied and stay for it.
    void moveProjectDefaults(const std::string& oldName, const std::string& newName);
    // Whether an entry of `data` bears the name.
    bool namesAProject(const std::string& name) const;
    // Stores `imageDict` as the stored project map.
    void writeSavedCourses() const;
    // "My Projects" stores its map as the stored project map when its view loads, unless the store already
    // holds one: the stored projects are the user's.
    void ensureSavedCourses() const;
    // Archives `imageDict` under "imageDict".
    void storeImageDict() const;

private:
    void announceSave() const;
};

// The project every screen starts with.
inline constexpr const char* defaultProjectName = "Augusta National Golf Club";
inline constexpr const char* defaultProjectImage = "golfCourse0";

// The list stored under "dragAndDropData", when it reads back as a list of strings.
std::optional<std::vector<std::string>> storedDragAndDropData();
// The list archived under a key, when it reads back as a list of strings.
std::optional<std::vector<std::string>> storedNameList(const std::string& key);

} // namespace tarvel
