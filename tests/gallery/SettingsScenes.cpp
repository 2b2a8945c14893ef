#include "tests/gallery/Gallery.h"

namespace tarvel::gallery {

std::vector<Scene> settingsScenes() { return {}; }

} // namespace tarvel::gallery
