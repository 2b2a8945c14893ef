/*
 * Handles project names and the numbered "golfCourse" pictures: search filtering, name trimming,
 * stepping to the next picture and drawing a random one.
 */
#include "src/projects/ProjectNames.h"

#include "kit/foundation/StringTransforms.h"
#include "kit/foundation/WholeNumber.h"

#include <cstdint>
#include <random>

namespace tarvel {

namespace {
constexpr std::string_view imagePrefix = "golfCourse";
} // namespace

std::vector<std::string> filterProjects(const std::vector<std::string>& names, std::string_view searchText)
{
    std::string wanted = kit::lowercased(searchText);
    std::vector<std::string> found;
    for (const auto& name : names) {
        // Matching ignores case, and empty text matches every name except "New Video".
        if (name != newVideoTitle && kit::lowercased(name).find(wanted) != std::string::npos)
            found.push_back(name);
    }
    return found;
}

std::string trimmedProjectName(std::string_view name) { return kit::trimmingWhitespaceAndNewlines(name); }

std::optional<std::string> nextProjectImage(std::string_view imageName)
{
    std::string rest(imageName);
    // Every occurrence of the prefix is removed before the rest is read as a number: "golfCourse7"
    // leaves "7" and gives "golfCourse8", while "golfCourse12" gives "golfCourse0".
    for (size_t at = rest.find(imagePrefix); at != std::string::npos; at = rest.find(imagePrefix))
        rest.erase(at, imagePrefix.size());
    auto number = kit::wholeNumber(rest);
    if (!number)
        return std::nullopt; // not a number, or beyond a 64-bit integer
    // Compared before adding, so the largest number wraps to the first picture instead of overflowing.
    return projectImageName(*number >= lastProjectImageNumber ? 0 : *number + 1);
}

std::string projectImageName(std::int64_t number) { return std::string(imagePrefix) + std::to_string(number); }

std::string randomProjectImage()
{
    // The generator is seeded only once, on the first call.
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, lastProjectImageNumber);
    return projectImageName(pick(generator));
}

} // namespace tarvel
