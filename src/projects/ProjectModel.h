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

    // The stored project map replaces `imageDict`, and its names `data`, when it is a map of strings. The
    // names keep the stored tile order when that order names the same projects, else the map's order.
    void loadSavedCourses();
    // The three archives and the stored project map, then a synchronisation.
    void saveProjects();
    // The deleted project's scorecard lists go; "imageDict" is archived as it stands (the caller removes
    // the name afterwards) and `originalData` loses the name's first occurrence.
    void removeProjectDefaults(const std::string& name);
    // The settings stored under the old name move to the new one, key by key.
    void moveProjectDefaults(const std::string& oldName, const std::string& newName);
    // Stores `imageDict` as the stored project map.
    void writeSavedCourses() const;
    // "My Projects" stores its map as the stored project map when its view loads, unless the store already
    // holds one: the stored projects are the user's.
    void ensureSavedCourses() const;
    // Archives `imageDict` under "imageDict".
    void storeImageDict() const;
};

// The project every screen starts with.
inline constexpr const char* defaultProjectName = "Augusta National Golf Club";
inline constexpr const char* defaultProjectImage = "golfCourse0";

// The list stored under "dragAndDropData", when it reads back as a list of strings.
std::optional<std::vector<std::string>> storedDragAndDropData();

} // namespace tarvel
