#include "kit/foundation/UserDefaults.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/gallery/Gallery.h"

#include <cstdint>

namespace tarvel::gallery {

namespace {

// The stored value the appearance list's "Light Mode" row stands for.
constexpr std::int64_t lightMode = 1;

} // namespace

void storeLightLook() { kit::UserDefaults::standard().set(lightMode, DefaultsKeys::userInterfaceStyle); }

} // namespace tarvel::gallery
