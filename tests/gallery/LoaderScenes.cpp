#include "tests/gallery/Gallery.h"

namespace tarvel::gallery {

std::vector<Scene> loaderScenes() { return {}; }

} // namespace tarvel::gallery
