/*
 * Measures and rasterises SVG data with QSvgRenderer, and reads whole files for callers. Rendered
 * pixels keep their scale, rendering mode and the SVG source, so the image can be drawn again from
 * the outline.
 */
#include "kit/graphics/VectorImage.h"

#include "kit/graphics/ImageData.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace kit::detail {

std::optional<Size> vectorSize(const QByteArray& svg)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return std::nullopt;
    QSizeF size = renderer.viewBoxF().size();
    QSize declared = renderer.defaultSize();
    // A declared width and height win over the viewBox; the viewBox is used only when none is
    // declared.
    if (!declared.isEmpty())
        size = QSizeF(declared);
    if (size.isEmpty())
        return std::nullopt;
    return Size{size.width(), size.height()};
}

std::shared_ptr<ImageData> renderVectorImage(const QByteArray& svg, Size size, double scale, ImageRenderingMode mode)
{
    // The small subtraction keeps rounding noise from adding a pixel. Example: 17 points at scale
    // 3 is 51 pixels, even if the product comes out slightly above 51.
    int width = static_cast<int>(std::ceil(size.width * scale - 1e-6));
    int height = static_cast<int>(std::ceil(size.height * scale - 1e-6));
    QSvgRenderer renderer(svg);
    if (!renderer.isValid() || width <= 0 || height <= 0)
        return nullptr;
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The whole SVG is stretched to the full pixel rectangle, whatever its aspect ratio.
    renderer.render(&painter, QRectF(0, 0, width, height));
    painter.end();

    auto data = std::make_shared<ImageData>();
    data->pixels = std::move(pixels);
    data->scale = scale;
    data->renderingMode = mode;
    data->vectorSource = svg;
    return data;
}

std::optional<QByteArray> readFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace kit::detail
