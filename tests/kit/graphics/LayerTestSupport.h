/*
 * Helpers that draw a layer tree into a transparent QImage, read pixels back as fractional colour
 * and alpha, and build solid images and framed layers for tests. drawTree sizes the picture in
 * pixels as points times scale and scales the painter by the same factor, so root renders in
 * points with the time, scale and style passed through RenderContext.
 */
#pragma once

#include "kit/graphics/ImageData.h"
#include "kit/graphics/Layer.h"

#include <QImage>
#include <QPainter>

namespace kit::testing {

// A layer tree drawn into a transparent picture of `size` points, as a window draws its root layer.
inline QImage drawTree(const Layer& root, Size size, double scale = 1, double time = 0,
                       InterfaceStyle style = InterfaceStyle::light)
{
    // Pixel sizes truncate toward zero: 10.5 points at scale 2 give 21 pixels, and 10.25 points at
    // scale 1 give 10.
    QImage pixels(int(size.width * scale), int(size.height * scale), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    painter.scale(scale, scale);
    root.render(painter, RenderContext{time, scale, style});
    return pixels;
}

inline double alphaAt(const QImage& image, int x, int y) { return image.pixelColor(x, y).alphaF(); }

inline Rgba colourAt(const QImage& image, int x, int y)
{
    QColor c = image.pixelColor(x, y);
    return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
}

// A picture of one colour, `size` points at `scale`.
inline Image solidImage(Size size, Rgba colour, double scale = 1,
                        ImageRenderingMode mode = ImageRenderingMode::automatic)
{
    QImage pixels(int(size.width * scale), int(size.height * scale), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue), float(colour.alpha)));
    return detail::makeImage(std::move(pixels), scale, mode);
}

inline std::shared_ptr<Layer> layerWithFrame(Rect frame, Color background = Color::clear())
{
    auto layer = Layer::make();
    layer->setFrame(frame);
    layer->setBackgroundColor(background);
    return layer;
}

} // namespace kit::testing
