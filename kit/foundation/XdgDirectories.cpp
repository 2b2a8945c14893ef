/*
 * Finds the user's standard folders from environment variables, falling back to paths under the
 * home folder, which homeDirectory gives. picturesDirectory also reads the user-dirs.dirs file
 * under configHome and keeps the last valid line for its key. Values that are not absolute paths
 * are passed over at each step.
 */
#include "kit/foundation/XdgDirectories.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <pwd.h>
#include <unistd.h>

namespace kit::xdg {
namespace {

std::filesystem::path fromEnvironment(const char* name, const char* fallbackInHome)
{
    // The XDG base-directory rules ignore relative values.
    const char* value = std::getenv(name);
    if (value && value[0] == '/')
        return value;
    return homeDirectory() / fallbackInHome;
}

// A value of user-dirs.dirs: "$HOME/Bilder" or "/absolute/path", quoted, with backslash escapes.
std::optional<std::filesystem::path> userDirectoryValue(const std::string& quoted)
{
    // Only a value that opens with a double quote is read. The loop stops at the next unescaped
    // quote, and a backslash takes the following character as it stands.
    if (quoted.size() < 2 || quoted.front() != '"')
        return std::nullopt;
    std::string value;
    for (size_t i = 1; i < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '"')
            break;
        if (c == '\\' && i + 1 < quoted.size())
            c = quoted[++i];
        value += c;
    }
    const std::string homePrefix = "$HOME";
    // "$HOME/Bilder" becomes the home folder joined with "Bilder", and a bare "$HOME" gives the
    // home folder itself. "$HOMEX" matches neither branch and yields nothing.
    if (value.rfind(homePrefix, 0) == 0 && (value.size() == homePrefix.size() || value[homePrefix.size()] == '/'))
        return homeDirectory() / value.substr(std::min(value.size(), homePrefix.size() + 1));
    if (!value.empty() && value[0] == '/')
        return value;
    return std::nullopt;
}

std::optional<std::filesystem::path> userDirectory(const std::string& name)
{
    // A missing or unreadable file gives no lines, so the caller falls back to ~/Pictures.
    std::ifstream file(configHome() / "user-dirs.dirs");
    const std::string key = name + "=";
    std::optional<std::filesystem::path> found;
    for (std::string line; std::getline(file, line);) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        if (auto value = userDirectoryValue(line.substr(start + key.size())))
            found = value; // the last line for a name wins, as in a shell
    }
    return found;
}

} // namespace

std::filesystem::path homeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    // Reached only when neither HOME nor the password database gives a folder.
    return "/";
}

std::filesystem::path configHome()
{
    return fromEnvironment("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path cacheHome()
{
    return fromEnvironment("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path picturesDirectory()
{
    if (const char* value = std::getenv("XDG_PICTURES_DIR"); value && value[0] == '/')
        return value;
    return userDirectory("XDG_PICTURES_DIR").value_or(homeDirectory() / "Pictures");
}

} // namespace kit::xdg
