#pragma once

#include <filesystem>

namespace kit::xdg {

// The user's home: $HOME, else the password database's entry.
std::filesystem::path homeDirectory();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::filesystem::path configHome();
// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
std::filesystem::path cacheHome();

} // namespace kit::xdg
