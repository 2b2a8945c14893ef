#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// The title of the first tile of "My Projects", which is never found by a search.
inline constexpr const char* newVideoTitle = "New Video";
// The longest name, in user-perceived characters, while it is typed.
inline constexpr std::size_t maximumProjectNameLength = 28;

// The names, in order, whose lower-cased form contains the lower-cased text, except "New Video".
std::vector<std::string> filterProjects(const std::vector<std::string>& names, std::string_view searchText);

// A finished name: white space and line breaks trimmed from both ends.
std::string trimmedProjectName(std::string_view name);

// The picture after `imageName` ("golfCourse" and a number): the next number, back to 0 after the
// last picture; none when the rest of the name is not a whole number.
std::optional<std::string> nextProjectImage(std::string_view imageName);
// The picture of a given number ("golfCourse" and the number).
std::string projectImageName(std::int64_t number);
// A picture drawn uniformly from the thirteen.
std::string randomProjectImage();
inline constexpr int lastProjectImageNumber = 12;

} // namespace tarvel
