#pragma once

#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"

namespace kit {

// Requests to add to the photo library. They may be made only inside the change block of
// `PhotoLibrary::performChanges`; the library carries them out when the block returns.
class AssetChangeRequest {
public:
    // A video asset from a movie file, which is copied (the file itself stays where it is).
    static void creationRequestForAssetFromVideo(const URL& fileURL);
    // A photo asset: an opaque image is saved as JPEG, one with transparency as PNG.
    static void creationRequestForAsset(const Image& image);
};

} // namespace kit
