#include "tests/gallery/Gallery.h"

namespace tarvel::gallery {

std::vector<Scene> projectsScenes() { return {}; }

} // namespace tarvel::gallery
