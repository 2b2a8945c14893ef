/*
 * Provides a drawing surface backed by a premultiplied ARGB image and a QPainter. The painter
 * stays active from construction until takeImage or destruction. It starts scaled by the context's
 * scale, so drawing calls work in points while the image holds device pixels. Colours are resolved
 * by the context's interface style at each call. A context is made at a size, or through over() on
 * a picture's full-resolution pixels. image() copies the current pixels, while takeImage ends
 * painting and moves them out, after which the context holds none.
 */
#include "kit/graphics/GraphicsContext.h"

#include "kit/graphics/ImageData.h"
#include "kit/graphics/ImageDrawing.h"
#include "kit/graphics/QtConversions.h"
#include "kit/graphics/RoundedRectPath.h"
#include "kit/graphics/TextLayout.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit {

namespace {

// Rounds up to whole pixels with a small tolerance, so floating error just above an integer adds
// no pixel: 100.0000001 gives 100, and 30.3 gives 31. Zero or negative sizes give 0.
int pixelExtent(double points, double scale)
{
    double pixels = points * scale;
    return pixels > 0 ? static_cast<int>(std::ceil(pixels - 1e-6)) : 0;
}

} // namespace

// Holds the pixels and the painter drawing into them. hasPixels is false when the size rounded to
// no pixels, and after takeImage.
struct GraphicsContext::Backing {
    QImage pixels;
    bool hasPixels = false;
    QPainter painter;
};

// A non-positive scale falls back to 1, so pixel sizes and the painter's scale stay finite.
GraphicsContext::GraphicsContext(Size size, double scale, ContextOpacity opacity)
    : size_(size), scale_(scale > 0 ? scale : 1), opacity_(opacity), backing_(std::make_unique<Backing>())
{
    int width = pixelExtent(size.width, scale_);
    int height = pixelExtent(size.height, scale_);
    backing_->hasPixels = width > 0 && height > 0;
    // A context of no pixels still takes drawing calls, into a scratch pixel nobody sees.
    backing_->pixels = QImage(backing_->hasPixels ? QSize(width, height) : QSize(1, 1),
                              QImage::Format_ARGB32_Premultiplied);
    // Opaque contexts start black; all others start fully transparent.
    backing_->pixels.fill(isOpaque() ? Qt::black : Qt::transparent);
    // Painting begins only once the image has its final size and fill, because the painter binds
    // to that image.
    beginPainting();
}

// Derives the size in points from the pixels: 300 by 150 pixels at scale 3 is 100 by 50 points.
// The pixels are converted to the premultiplied format before the painter binds to them.
GraphicsContext::GraphicsContext(QImage pixels, double scale)
    : size_{pixels.width() / scale, pixels.height() / scale}, scale_(scale), opacity_(ContextOpacity::transparent),
      backing_(std::make_unique<Backing>())
{
    backing_->pixels = std::move(pixels);
    backing_->hasPixels = true;
    backing_->pixels.convertTo(QImage::Format_ARGB32_Premultiplied);
    beginPainting();
}

Result<std::unique_ptr<GraphicsContext>> GraphicsContext::over(const Image& picture)
{
    auto pixels = detail::fullResolutionPixels(picture);
    if (!pixels)
        return pixels.error();
    // A picture with no pixels gives a context of no pixels at the picture's scale, not an error.
    if (pixels.value().isNull())
        return std::make_unique<GraphicsContext>(Size{}, picture.scale());
    // Moved in, so that painting copies only pixels that the picture itself still holds.
    return std::unique_ptr<GraphicsContext>(new GraphicsContext(std::move(pixels).value(), picture.scale()));
}

void GraphicsContext::beginPainting()
{
    QPainter& p = backing_->painter;
    p.begin(&backing_->pixels);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // All later coordinates are in points; currentTransform removes this scale again.
    p.scale(scale_, scale_);
}

GraphicsContext::~GraphicsContext()
{
    // takeImage may already have ended the painter, so the painter is ended here only while still
    // active.
    if (backing_->painter.isActive())
        backing_->painter.end();
}

int GraphicsContext::pixelWidth() const { return backing_->hasPixels ? backing_->pixels.width() : 0; }
int GraphicsContext::pixelHeight() const { return backing_->hasPixels ? backing_->pixels.height() : 0; }

void GraphicsContext::fillRect(const Rect& rect, const Color& color)
{
    backing_->painter.fillRect(detail::toQt(rect), detail::toQt(color.resolved(style_)));
}

void GraphicsContext::fillRoundedRect(const Rect& rect, double cornerRadius, const Color& color, CornerCurve curve,
                                      unsigned corners)
{
    backing_->painter.fillPath(detail::roundedRectPath(rect, cornerRadius, curve, corners),
                               detail::toQt(color.resolved(style_)));
}

void GraphicsContext::strokeRect(const Rect& rect, const Color& color, double lineWidth)
{
    strokeRoundedRect(rect, 0, color, lineWidth);
}

void GraphicsContext::strokeRoundedRect(const Rect& rect, double cornerRadius, const Color& color, double lineWidth,
                                        CornerCurve curve)
{
    QPen pen(detail::toQt(color.resolved(style_)), lineWidth);
    // Miter joins keep the corners of an unrounded stroke square.
    pen.setJoinStyle(Qt::MiterJoin);
    backing_->painter.strokePath(detail::roundedRectPath(rect, cornerRadius, curve), pen);
}

void GraphicsContext::strokeLine(Point from, Point to, const Color& color, double lineWidth)
{
    QPainter& p = backing_->painter;
    // save and restore keep this line's pen from lasting into later calls.
    p.save();
    p.setPen(QPen(detail::toQt(color.resolved(style_)), lineWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(detail::toQt(from), detail::toQt(to));
    p.restore();
}

void GraphicsContext::clipToRect(const Rect& rect)
{
    // Intersects with any earlier clip, so clips only narrow until restoreState.
    backing_->painter.setClipRect(detail::toQt(rect), Qt::IntersectClip);
}

void GraphicsContext::clipToRoundedRect(const Rect& rect, double cornerRadius, CornerCurve curve, unsigned corners)
{
    backing_->painter.setClipPath(detail::roundedRectPath(rect, cornerRadius, curve, corners), Qt::IntersectClip);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, double alpha)
{
    detail::drawImage(backing_->painter, image, detail::toQt(rect), alpha);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, const Color& tint, double alpha)
{
    detail::drawImage(backing_->painter, image, detail::toQt(rect), alpha, tint.resolved(style_));
}

void GraphicsContext::drawText(std::string_view text, const Rect& rect, const TextStyle& style)
{
    detail::drawText(backing_->painter, text, rect, style, style_);
}

void GraphicsContext::saveState() { backing_->painter.save(); }
void GraphicsContext::restoreState() { backing_->painter.restore(); }
void GraphicsContext::translateBy(double dx, double dy) { backing_->painter.translate(dx, dy); }
void GraphicsContext::scaleBy(double sx, double sy) { backing_->painter.scale(sx, sy); }
// Qt takes degrees: pi/2 radians becomes 90.
void GraphicsContext::rotateBy(double radians) { backing_->painter.rotate(radians * 180 / std::numbers::pi); }

void GraphicsContext::concatenate(const AffineTransform& transform)
{
    // Passing true combines the transform with the current one rather than replacing it.
    backing_->painter.setWorldTransform(detail::toQt(transform), true);
}

AffineTransform GraphicsContext::currentTransform() const
{
    // The world transform includes the initial device scale. Multiplying by the inverse scale
    // gives a transform in points, so a fresh context reports the identity.
    QTransform points = backing_->painter.worldTransform() * QTransform::fromScale(1 / scale_, 1 / scale_);
    return detail::fromQt(points);
}

// Clamps to 0...1, and replaces rather than multiplies the current opacity.
void GraphicsContext::setAlpha(double alpha) { backing_->painter.setOpacity(std::clamp(alpha, 0.0, 1.0)); }

Image GraphicsContext::image() const
{
    if (!backing_->hasPixels)
        return Image();
    // Copies the pixels, so later drawing does not change the returned image.
    return detail::makeImage(backing_->pixels.copy(), scale_);
}

Image GraphicsContext::takeImage()
{
    // The painter must end before the pixels are moved out. Afterwards, image() and takeImage both
    // give the empty image.
    backing_->painter.end();
    if (!backing_->hasPixels)
        return Image();
    backing_->hasPixels = false;
    return detail::makeImage(std::move(backing_->pixels), scale_);
}

QPainter& GraphicsContext::painter() { return backing_->painter; }

} // namespace kit
