/*
 * Draws an image into a QPainter, choosing between the held bitmap and a fresh rendering.
 * `drawImage` measures how many device pixels the target covers; when a tint applies, or an SVG
 * source holds more detail than the bitmap for that size, it draws the output of `renderedPixels`
 * at that size, and otherwise it draws the bitmap scaled. The painter's state is saved and
 * restored around each draw.
 */
#include "kit/graphics/ImageDrawing.h"

#include "kit/graphics/ImageData.h"
#include "kit/graphics/QtConversions.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace kit::detail {

namespace {

// Keeps a stray huge target from allocating a giant intermediate bitmap.
constexpr int maxIntermediateSide = 4096;

QSize devicePixelSize(const QPainter& painter, const QRectF& target)
{
    QRectF device = painter.deviceTransform().mapRect(target);
    // The device rectangle is rounded up, less a tolerance, so that 100.0000001 gives 100 and not
    // 101. A 50 × 20 target under a 2× device transform gives 100 × 40, and each side is kept
    // between 1 and 4096.
    auto side = [](double v) { return std::clamp(static_cast<int>(std::ceil(v - 1e-6)), 1, maxIntermediateSide); };
    return {side(device.width()), side(device.height())};
}

bool needsVectorRender(const ImageData& data, QSize pixelSize)
{
    // Rendering the SVG again happens only when the target has more pixels than the bitmap in one
    // direction; a smaller target scales the bitmap down.
    return !data.vectorSource.isEmpty() &&
           (pixelSize.width() > data.pixels.width() || pixelSize.height() > data.pixels.height());
}

} // namespace

QImage renderedPixels(const Image& image, QSize pixelSize, std::optional<Rgba> tint)
{
    const ImageData* data = image.data();
    if (!data || data->pixels.isNull() || pixelSize.isEmpty())
        return {};
    QImage out(pixelSize, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QRectF all(QPointF(0, 0), QSizeF(pixelSize));
    if (needsVectorRender(*data, pixelSize))
        QSvgRenderer(data->vectorSource).render(&painter, all);
    else
        painter.drawImage(all, data->pixels);
    if (tint) {
        // SourceIn keeps the alpha already drawn and replaces every colour with the tint, so the
        // shape's coverage and antialiasing survive.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(all, toQt(*tint));
    }
    return out;
}

void drawImage(QPainter& painter, const Image& image, const QRectF& target, double alpha, std::optional<Rgba> tint)
{
    const ImageData* data = image.data();
    if (!data || data->pixels.isNull() || target.isEmpty() || alpha <= 0)
        return;
    // A tint given for an image that is not a template is dropped, so the image keeps its own
    // colours.
    if (!image.isTemplate())
        tint.reset();
    painter.save();
    // The alpha multiplies the painter's opacity; `restore` brings the old opacity back
    // afterwards.
    painter.setOpacity(painter.opacity() * alpha);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize pixelSize = devicePixelSize(painter, target);
    if (tint || needsVectorRender(*data, pixelSize))
        painter.drawImage(target, renderedPixels(image, pixelSize, tint));
    else
        painter.drawImage(target, data->pixels);
    painter.restore();
}

} // namespace kit::detail
