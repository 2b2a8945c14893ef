/*
 * Maps the overlay's place from the on-screen preview, where the photo is aspect-fitted and
 * centred, into the photo's own pixels. It then draws the tinted scorecard there on top of the
 * photo.
 */
#include "src/export/PhotoComposite.h"

#include "kit/graphics/GraphicsContext.h"

#include <algorithm>

namespace tarvel {

kit::Rect overlayRectInPhoto(kit::Size photo, kit::Size preview, kit::Rect overlay)
{
    // Example: a 4000x3000 photo in a 400x400 preview gives k = min(0.133, 0.1) = 0.1, so the
    // fitted picture is 400x300 at y 50. An overlay at (40, 80, 100, 50) then lands at (400, 300,
    // 1000, 500).
    double k = std::min(preview.height / photo.height, preview.width / photo.width);
    kit::Rect fitted{(preview.width - photo.width * k) * 0.5, (preview.height - photo.height * k) * 0.5,
                     photo.width * k, photo.height * k};
    return {(overlay.minX() - fitted.minX()) / fitted.width() * photo.width,
            (overlay.minY() - fitted.minY()) / fitted.height() * photo.height,
            overlay.width() / fitted.width() * photo.width, overlay.height() / fitted.height() * photo.height};
}

kit::Image compositeScorecard(const kit::Image& photo, const kit::Image& tintedFrame, kit::Size previewSize,
                              kit::Rect overlay)
{
    // The card is drawn straight into the photo's own pixels: a phone's largest photo is held once.
    auto context = kit::GraphicsContext::over(photo);
    if (!context)
        return kit::Image();
    context.value()->drawImage(tintedFrame, overlayRectInPhoto(photo.size(), previewSize, overlay));
    // The drawn result is taken from the context as the returned image.
    return context.value()->takeImage();
}

} // namespace tarvel
