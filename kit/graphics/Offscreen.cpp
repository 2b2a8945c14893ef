/*
 * Draws part of a picture into a transparent premultiplied ARGB image sized in the target's device
 * pixels, then paints it back onto the target. A constructor picks the pixel rectangle, and begin
 * allocates the image and starts painter_ with the target's transform, shifted so that the
 * rectangle's top-left corner becomes the image origin. Callers draw through painter(), may call
 * clipTo, and then call finish or composite, both of which end the painter before the image is
 * read. compositeImage cancels the device pixel ratio, so each image pixel lands on exactly one
 * device pixel.
 */
#include "kit/graphics/Offscreen.h"

#include "kit/graphics/QtConversions.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace kit::detail {

namespace {

// Without a device, the ratio is taken as 1.
double pixelRatio(const QPainter& painter) { return painter.device() ? painter.device()->devicePixelRatioF() : 1; }

} // namespace

QTransform deviceTransform(const QPainter& painter)
{
    double ratio = pixelRatio(painter);
    // World coordinates are mapped first and then scaled by the ratio: with ratio 2, a point at x
    // 10 lands on device pixel 20.
    return painter.worldTransform() * QTransform::fromScale(ratio, ratio);
}

double deviceScale(const QPainter& painter)
{
    QTransform t = deviceTransform(painter);
    // The square root of the determinant's magnitude is the geometric mean of the two axis scales,
    // so scaling x by 2 and y by 8 gives 4. Rotation and mirroring leave it unchanged.
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

bool isAxisAligned(const QTransform& t) { return t.m12() == 0 && t.m21() == 0 && t.m11() > 0 && t.m22() > 0; }

Offscreen::Offscreen(QPainter& target, const Rect& area, int extraPixels)
{
    if (!target.device() || area.isEmpty())
        return;
    double ratio = pixelRatio(target);
    QTransform toDevice = deviceTransform(target);
    // Rounding up makes a fractional logical size still cover its last device pixel.
    QRect limit(0, 0, int(std::ceil(target.device()->width() * ratio)),
                int(std::ceil(target.device()->height() * ratio)));
    if (target.hasClipping())
        limit &= toDevice.mapRect(target.clipBoundingRect()).toAlignedRect();
    limit.adjust(-extraPixels, -extraPixels, extraPixels, extraPixels);
    QRect wanted = toDevice.mapRect(detail::toQt(area)).toAlignedRect();
    wanted.adjust(-extraPixels, -extraPixels, extraPixels, extraPixels);
    // An empty intersection leaves rect_ empty, and begin then creates no image.
    begin(target, wanted & limit);
}

Offscreen::Offscreen(QPainter& target, const Rect& area, Extent)
{
    if (target.device() && !area.isEmpty())
        begin(target, deviceTransform(target).mapRect(detail::toQt(area)).toAlignedRect());
}

void Offscreen::begin(QPainter& target, QRect rect)
{
    rect_ = rect;
    // With no image, isEmpty stays true and painter_ stays inactive, so clipTo, finish and
    // composite do nothing.
    if (rect_.isEmpty())
        return;
    image_ = QImage(rect_.size(), QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    painter_.begin(&image_);
    painter_.setRenderHints(target.renderHints());
    // The translation maps the rectangle's top-left device pixel to image pixel (0, 0).
    painter_.setWorldTransform(deviceTransform(target) * QTransform::fromTranslate(-rect_.x(), -rect_.y()));
}

void Offscreen::clipTo(const QPainterPath& shape)
{
    if (!painter_.isActive())
        return;
    QPainterPath outside;
    // The image bounds are mapped back into drawing coordinates so the outline covers every image
    // pixel. Adding the shape under the odd-even rule leaves the image minus the shape as the
    // filled area.
    outside.addPolygon(painter_.worldTransform().inverted().map(QPolygonF(QRectF(image_.rect()))));
    outside.addPath(shape);
    outside.setFillRule(Qt::OddEvenFill);
    painter_.save();
    // Clear mode makes every covered pixel transparent whatever the brush colour. Save and restore
    // keep the mode from affecting later drawing.
    painter_.setCompositionMode(QPainter::CompositionMode_Clear);
    painter_.fillPath(outside, Qt::black);
    painter_.restore();
}

const QImage& Offscreen::finish()
{
    if (painter_.isActive())
        painter_.end();
    return image_;
}

void Offscreen::composite(QPainter& target, double opacity, QPointF shift)
{
    finish();
    if (!image_.isNull())
        compositeImage(target, image_, QPointF(rect_.topLeft()) + shift, opacity);
}

void Offscreen::compositeImage(QPainter& target, const QImage& image, QPointF devicePosition, double opacity)
{
    double ratio = pixelRatio(target);
    target.save();
    // The world transform is replaced outright, so devicePosition is read in device pixels and the
    // image is drawn unscaled.
    target.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    // Multiplying keeps any opacity the target already has.
    target.setOpacity(target.opacity() * opacity);
    target.drawImage(devicePosition, image);
    target.restore();
}

} // namespace kit::detail
