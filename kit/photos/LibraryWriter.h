#pragma once

// Writing items into the library folder; only kit/photos includes this.

#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"

#include <string>

namespace kit::photos {

// "Tarvel 2026-12-15 07.30.12", in local time.
std::string assetBaseName(Date date);

// Copies a movie file into the library under a name of its own and returns the copy. A file that is not
// a readable movie is refused; a copy that fails (a full disk) leaves nothing behind.
Result<URL> saveVideo(const URL& source, Date date);
// The same for a photo: JPEG when it is opaque, PNG when it has transparency.
Result<URL> saveImage(const Image& image, Date date);

} // namespace kit::photos
