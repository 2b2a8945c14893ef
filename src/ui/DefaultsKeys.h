#pragma once

#include <string>
#include <vector>

// Every key the application reads or writes in the user-defaults store. Stored data outlives a build, so
// a key is spelled here once and every reader and writer takes it from here.
namespace tarvel::DefaultsKeys {

// The scorecard, one list of ten strings each (nine holes and the total slot).
inline constexpr const char* yardsArray = "yardsArray";
inline constexpr const char* parArray = "parArray";
inline constexpr const char* scoreArray = "scoreArray";
// Follows a scorecard list's key for a copy of what was stored there and could not be read as a list.
inline constexpr const char* unreadableSuffix = ".unreadable";

// 0 automatic, 1 light, 2 dark.
inline constexpr const char* userInterfaceStyle = "userInterfaceStyle";
inline constexpr const char* timestamps = "timestamps";
// How many movies and pictures the exports have saved to the photo library.
inline constexpr const char* videosSaved = "videosSaved";
inline constexpr const char* imagesSaved = "imagesSaved";
// The timed progress screen's flags.
inline constexpr const char* exportDone = "exportDone";
inline constexpr const char* exportCancelled = "exportCancelled";

// The project lists.
inline constexpr const char* savedCourses = "savedCourses";
inline constexpr const char* imageDict = "imageDict";
inline constexpr const char* originalData = "originalData";
inline constexpr const char* dragAndDropData = "dragAndDropData";
inline constexpr const char* newCellName = "newCellName";
// A project's scorecard lists: the name followed directly by the suffix.
inline constexpr const char* yardsSuffix = "-yards";
inline constexpr const char* parsSuffix = "-pars";
inline constexpr const char* scoresSuffix = "-scores";
// A project's settings, in the order they move when it is renamed.
inline const std::vector<std::string>& settingSuffixes()
{
    static const std::vector<std::string> suffixes{"frontNine", "cardTransparency", "yardsOn", "courseName",
                                                   "colorChanged", "yards", "par", "score"};
    return suffixes;
}

} // namespace tarvel::DefaultsKeys
