#pragma once

// Drawing an image into a painter, shared by drawing contexts, layers and image views; only kit includes
// this.

#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"

#include <QImage>
#include <QRectF>

#include <optional>

class QPainter;

namespace kit::detail {

// Draws the image stretched into `target` (painter coordinates) at `alpha`. A template image is drawn in
// the tint colour, its own colours ignored, keeping its shape's coverage; without a tint it keeps its
// colours. Vector images are rendered again when the target has more pixels than the bitmap.
void drawImage(QPainter& painter, const Image& image, const QRectF& target, double alpha = 1,
               std::optional<Rgba> tint = std::nullopt);

// The image's pixels at `pixelSize`, in the tint colour when given; from the vector source where there is one.
QImage renderedPixels(const Image& image, QSize pixelSize, std::optional<Rgba> tint = std::nullopt);

} // namespace kit::detail
