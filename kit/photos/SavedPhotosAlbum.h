#pragma once

#include "kit/foundation/Result.h"
#include "kit/graphics/Image.h"

#include <functional>
#include <optional>

namespace kit {

// Saves a photo to the photo library's saved-photos album (see `PhotoLibrary`), asking for add-only
// access as it goes: the work runs on a background thread and `completion`, when given, hears on the main
// queue whether it failed.
void imageWriteToSavedPhotosAlbum(Image image, std::function<void(std::optional<Error> error)> completion);

} // namespace kit
