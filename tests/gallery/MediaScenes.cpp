#include "tests/gallery/Gallery.h"

namespace tarvel::gallery {

std::vector<Scene> mediaScenes() { return {}; }

} // namespace tarvel::gallery
