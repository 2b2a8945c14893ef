#pragma once

// kit's own view of an image's pixels; only kit includes this.

#include "kit/graphics/Image.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

namespace kit::detail {

struct ImageData {
    QImage pixels; // Format_ARGB32_Premultiplied
    double scale = 1;
    ImageRenderingMode renderingMode = ImageRenderingMode::automatic;
    bool symbol = false; // a system symbol: template by default, equal by name and configuration
    std::string symbolIdentity;
    // SVG the pixels were rendered from, so that drawing at another scale stays sharp; empty for bitmaps.
    QByteArray vectorSource;
    // A picture larger than kit keeps decoded: `pixels` hold it scaled down, and these are its encoded
    // bytes and its own size in pixels, for drawing it at that size. Empty for pictures held whole.
    std::shared_ptr<const QByteArray> encodedSource;
    QSize encodedPixelSize;
};

// Wraps pixels as an image (converting to premultiplied ARGB32); a null QImage gives the empty image.
Image makeImage(QImage pixels, double scale, ImageRenderingMode mode = ImageRenderingMode::automatic);
const QImage& qimage(const Image& image); // a null QImage for the empty image; scaled down for a large picture
// The picture's pixels at its own size: a large picture's encoded bytes decoded again, in full, into pixels
// nothing else shares; the held pixels otherwise.
Result<QImage> fullResolutionPixels(const Image& image);

} // namespace kit::detail
