/*
 * Saves one image through a single change block on the shared library; the success flag is dropped
 * and only the error, or none, is passed on to the main queue.
 */
#include "kit/photos/SavedPhotosAlbum.h"

#include "kit/foundation/RunLoop.h"
#include "kit/photos/AssetChangeRequest.h"
#include "kit/photos/PhotoLibrary.h"

namespace kit {

void imageWriteToSavedPhotosAlbum(Image image, std::function<void(std::optional<Error> error)> completion)
{
    PhotoLibrary::shared().performChanges(
        [image = std::move(image)] { AssetChangeRequest::creationRequestForAsset(image); },
        [completion = std::move(completion)](bool, std::optional<Error> error) {
            if (completion)
                MainQueue::async([completion, error = std::move(error)] { completion(error); });
        });
}

} // namespace kit
