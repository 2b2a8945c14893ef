/*
 * Decides where the program's art lives. forThisProgram gathers the places once: the environment
 * variable when it is set and not empty, then the assets folder under share beside the program's
 * bin folder, then the source tree's folder. find then asks AssetCatalog::holdsCatalogue about
 * them and returns the first that holds the catalogue, or an error naming the places tried.
 */
#include "kit/desktop/AssetFolder.h"

#include "kit/graphics/AssetCatalog.h"

#include <cstdlib>
#include <filesystem>

namespace kit::desktop {

namespace {

constexpr int artMissing = 1;

// Lists folders for a sentence, with commas between and "or" before the last: {"a", "b", "c"}
// gives "a, b or c", one folder stands alone and none gives an empty string.
std::string joined(const std::vector<std::string>& folders)
{
    std::string text;
    for (size_t i = 0; i < folders.size(); ++i)
        text += (i == 0 ? "" : i + 1 == folders.size() ? " or " : ", ") + folders[i];
    return text;
}

std::optional<std::string> installedBesideThisProgram(const std::string& applicationName)
{
    std::error_code error;
    // Reads the link /proc/self/exe to the running program; where it cannot be read, no installed
    // folder is offered and only the source tree's remains.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    // For a program at /usr/bin/tarvel and the name tarvel this gives /usr/share/tarvel/assets.
    return (program.parent_path().parent_path() / "share" / applicationName / "assets").string();
}

} // namespace

AssetFolderSearch AssetFolderSearch::forThisProgram(const std::string& applicationName)
{
    AssetFolderSearch search;
    const char* variable = std::getenv(AssetCatalog::directoryVariable);
    if (variable && *variable)
        search.variable = variable;
    if (auto installed = installedBesideThisProgram(applicationName))
        search.folders.push_back(*installed);
    search.folders.push_back(AssetCatalog::sourceDirectory());
    return search;
}

Result<std::string> AssetFolderSearch::find(const std::string& displayName) const
{
    const std::string missing = displayName + " cannot find its art (the colors, images and symbols folders) in ";
    // A set variable is final: a folder it names without the catalogue is an error, never a reason
    // to fall back to the other folders.
    if (variable) {
        if (AssetCatalog::holdsCatalogue(*variable))
            return *variable;
        return Error{"AssetFolder", artMissing, missing + *variable + ", the folder " + AssetCatalog::directoryVariable +
                                                    " names. Set " + AssetCatalog::directoryVariable +
                                                    " to the folder that holds them."};
    }
    for (const std::string& folder : folders) {
        if (AssetCatalog::holdsCatalogue(folder))
            return folder;
    }
    return Error{"AssetFolder", artMissing, missing + joined(folders) + ". Install it again, or set " +
                                                AssetCatalog::directoryVariable + " to the folder that holds them."};
}

} // namespace kit::desktop
