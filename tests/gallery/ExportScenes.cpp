#include "tests/gallery/Gallery.h"

namespace tarvel::gallery {

std::vector<Scene> exportScenes() { return {}; }

} // namespace tarvel::gallery
