#include "kit/foundation/XdgDirectories.h"

#include <cstdlib>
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

} // namespace

std::filesystem::path homeDirectory()
{
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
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

} // namespace kit::xdg
