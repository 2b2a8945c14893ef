#pragma once

// kit's own view of an image's pixels; only kit includes this.

#include "kit/graphics/Image.h"

#include <QByteArray>
#include <QImage>

namespace kit::detail {

struct ImageData {
    QImage pixels; // Format_ARGB32_Premultiplied
    double scale = 1;
    ImageRenderingMode renderingMode = ImageRenderingMode::automatic;
    bool symbol = false; // a system symbol: template by default, equal by name and configuration
    std::string symbolIdentity;
    // SVG the pixels were rendered from, so that drawing at another scale stays sharp; empty for bitmaps.
    QByteArray vectorSource;
};

// Wraps pixels as an image (converting to premultiplied ARGB32); a null QImage gives the empty image.
Image makeImage(QImage pixels, double scale, ImageRenderingMode mode = ImageRenderingMode::automatic);
const QImage& qimage(const Image& image); // a null QImage for the empty image

} // namespace kit::detail
