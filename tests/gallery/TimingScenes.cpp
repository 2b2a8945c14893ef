#include "tests/gallery/Gallery.h"

namespace tarvel::gallery {

std::vector<Scene> timingScenes() { return {}; }

} // namespace tarvel::gallery
