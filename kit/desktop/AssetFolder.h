#pragma once

#include "kit/foundation/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace kit::desktop {

// Where a program looks for its art. The variable, when set, is the user's own choice and the only place
// looked in; otherwise the folders in order: the one installed beside the program, then the source tree's.
struct AssetFolderSearch {
    std::optional<std::string> variable;
    std::vector<std::string> folders;

    // For this process: $TARVEL_ASSETS_DIR, <prefix>/share/<applicationName>/assets for a program in
    // <prefix>/bin, and the source tree the program was built from.
    static AssetFolderSearch forThisProgram(const std::string& applicationName);

    // The first place that holds the catalogue; else an error whose description is one line for the user,
    // naming the folders looked in and the variable.
    Result<std::string> find(const std::string& displayName) const;
};

} // namespace kit::desktop
