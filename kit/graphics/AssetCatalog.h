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

    // The catalogue's folder: $TARVEL_ASSETS_DIR when set, else the source tree's assets folder.
    static std::string directory();
    // Whether a name can name an asset file: letters, digits, '.', '_' and '-', not starting with '.'.
    static bool isValidName(const std::string& name);
};

} // namespace kit
