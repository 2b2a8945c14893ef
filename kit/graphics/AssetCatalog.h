#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"

#include <optional>
#include <string>

namespace kit {

// The application's named colours (assets/colors/<name>.json) and images (assets/images/<name>.svg).
// A name that is not in the catalogue gives no colour and the empty image.
class AssetCatalog {
public:
    static std::optional<Color> color(const std::string& name);
    // Rendered with its pixels at `scale`; drawn larger it renders again from the outline.
    static Image image(const std::string& name, double scale = 3);

    // The variable that names the catalogue's folder where neither an install nor the source tree holds it.
    static constexpr const char* directoryVariable = "TARVEL_ASSETS_DIR";

    // The catalogue's folder: the one a program settled on with useDirectory, else $TARVEL_ASSETS_DIR when
    // set, else the source tree's assets folder.
    static std::string directory();
    // The assets folder of the source tree this was built from, which a run from the build folder reads.
    static std::string sourceDirectory();
    // Whether `path` holds a catalogue: its colors, images and symbols folders.
    static bool holdsCatalogue(const std::string& path);
    // Settles the folder for the rest of the process. Called once, before anything reads the catalogue and
    // before other threads start, so readers need no lock.
    static void useDirectory(const std::string& path);
    // Whether a name can name an asset file: letters, digits, '.', '_' and '-', not starting with '.'.
    static bool isValidName(const std::string& name);
};

} // namespace kit
