/*
 * Prepares a layer image for one device size and an optional tint, and keeps the last result. It
 * rebuilds the result only when the image data, the size or the tint changes.
 */
#include "kit/graphics/ContentsCache.h"

#include "kit/graphics/ImageDrawing.h"
#include "kit/graphics/QtConversions.h"

#include <QPainter>

namespace kit::detail {

namespace {

QImage prepared(const Image& image, QSize pixels, const std::optional<Rgba>& tint)
{
    const ImageData& data = *image.data();
    // A vector image asked for more pixels than it holds, in either direction, is rendered again
    // from its outline rather than enlarged.
    if (!data.vectorSource.isEmpty() && (pixels.width() > data.pixels.width() || pixels.height() > data.pixels.height()))
        return renderedPixels(image, pixels, tint);
    // Area-averaged scaling: a plain bilinear draw would alias when shrinking a large picture.
    QImage result = data.pixels.size() == pixels
                  ? data.pixels
                  : data.pixels.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (tint) {
        result = result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&result);
        // SourceIn keeps each pixel's coverage and replaces its colour with the tint, so the image
        // acts as a mask.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), toQt(*tint));
    }
    return result;
}

} // namespace

const QImage& ContentsCache::picture(const Image& image, QSize pixels, const std::optional<Rgba>& tint)
{
    // Image data is compared by pointer, not by content. The returned reference stays valid until
    // a later call replaces picture_.
    if (source_ == image.sharedData() && size_ == pixels && tint_ == tint)
        return picture_;
    picture_ = prepared(image, pixels, tint);
    source_ = image.sharedData();
    size_ = pixels;
    tint_ = tint;
    return picture_;
}

} // namespace kit::detail
