#pragma once

#include <filesystem>

namespace kit::xdg {

// The user's home: $HOME, else the password database's entry.
std::filesystem::path homeDirectory();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::filesystem::path configHome();
// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
std::filesystem::path cacheHome();
// $XDG_PICTURES_DIR when it is an absolute path, else the folder user-dirs.dirs in the config folder names
// for it, else ~/Pictures.
std::filesystem::path picturesDirectory();

} // namespace kit::xdg
