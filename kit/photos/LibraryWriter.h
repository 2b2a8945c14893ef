#pragma once

// Writing items into the library folder; only kit/photos includes this.

#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"

#include <string>

namespace kit::photos {

// What every saved item's name begins with.
inline constexpr const char* assetNamePrefix = "Tarvel ";

// "Tarvel 2026-12-15 07.30.12", in local time.
std::string assetBaseName(Date date);

// Puts a movie file into the library under a name of its own and returns its URL: without copying its
// bytes where the library is on the movie's file system (a clone or a hard link), else copied in the
// kernel. A file that is not a readable movie is refused; a save that fails (a full disk) leaves nothing
// behind, and the library's file appears whole or not at all.
Result<URL> saveVideo(const URL& source, Date date);
// The same for a photo: JPEG when it is opaque, PNG when it has transparency.
Result<URL> saveImage(const Image& image, Date date);

// Removes the hidden files that saves left in the library when the program ended in the middle of one
// (a crash before the rename). Only such files of this library's own names go; a save under way in
// another running instance keeps its file.
void removeLeftoversOfInterruptedSaves(const URL& libraryFolder);

} // namespace kit::photos
