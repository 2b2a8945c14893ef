/*
 * Draws a layer tree through QPainter. render starts at any layer, takes the interface style and
 * flipped placement its ancestors give it, and renderPlaced places each layer by its presentation
 * values and hands it to renderBody. makeScene decides once per layer and time what is drawn and
 * how many pieces there are; a translucent layer with more than one piece is drawn through an
 * offscreen group so its parts don't show through each other. Each layer draws its shadow,
 * background, contents image, delegate, drawContent, sublayers and border in that order. Rounded
 * clips, shadows and contents images go through offscreen pictures and caches keyed by what
 * changes them.
 */
#include "kit/graphics/Layer.h"

#include "kit/graphics/ContentsCache.h"
#include "kit/graphics/DrawingCache.h"
#include "kit/graphics/ImageData.h"
#include "kit/graphics/ImageDrawing.h"
#include "kit/graphics/Offscreen.h"
#include "kit/graphics/QtConversions.h"
#include "kit/graphics/ShadowCache.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit {

using detail::isAxisAligned;
using detail::Offscreen;
using detail::toQt;

// Created on first use by renderCache and held through the mutable renderCache_, so const drawing
// can fill it.
struct Layer::RenderCache {
    detail::ContentsCache contents;
    detail::DrawingCache drawing;
};

namespace {

// Any alpha above zero counts as visible.
bool isVisible(const Rgba& colour) { return colour.alpha > 0; }

std::optional<Rgba> templateTint(const Image& image, const std::optional<Color>& tint, InterfaceStyle style)
{
    // A tint applies only to template images; otherwise the image draws in its own colours.
    if (!tint || !image.isTemplate())
        return std::nullopt;
    return tint->resolved(style);
}

// The device pixels a rect covers, its edges rounded to the nearest pixel boundary.
QRect pixelRect(const QRectF& device)
{
    // Each edge is rounded separately: left 10.4 and right 20.6 give x 10 and width 11, so rects
    // that share an edge share a pixel boundary.
    QPoint topLeft(int(std::lround(device.left())), int(std::lround(device.top())));
    return {topLeft, QSize(int(std::lround(device.right())) - topLeft.x(),
                           int(std::lround(device.bottom())) - topLeft.y())};
}

// Draws a picture made for the device's pixels into `target` (painter coordinates): a plain blit when it lands
// on the pixel grid at its own size, resampled otherwise.
void drawPicture(QPainter& painter, const QImage& picture, const QRectF& target, double opacity)
{
    QTransform toDevice = detail::deviceTransform(painter);
    if (isAxisAligned(toDevice)) {
        QRectF device = toDevice.mapRect(target);
        QRect pixels = pixelRect(device);
        // Within a hundredth of a pixel counts as on the grid; a blit needs both that and an exact
        // size match, otherwise the picture is scaled with the opacity folded into the painter's.
        bool onGrid = std::abs(device.left() - pixels.left()) < 0.01 && std::abs(device.top() - pixels.top()) < 0.01;
        if (onGrid && pixels.size() == picture.size())
            return Offscreen::compositeImage(painter, picture, pixels.topLeft(), opacity);
    }
    double previous = painter.opacity();
    painter.setOpacity(previous * opacity);
    painter.drawImage(target, picture);
    painter.setOpacity(previous);
}

Rect gravityRect(const Rect& bounds, Size image, ContentsGravity gravity)
{
    // For bounds 200x100 and a 50x50 image: fitting scales by 2 to 100x100 at x 50, filling scales
    // by 4 to 200x200, overflowing by 50 above and below.
    double scaleToFit = std::min(bounds.width() / image.width, bounds.height() / image.height);
    double scaleToFill = std::max(bounds.width() / image.width, bounds.height() / image.height);
    auto centred = [&](double w, double h) {
        return Rect{bounds.midX() - w / 2, bounds.midY() - h / 2, w, h};
    };
    switch (gravity) {
    case ContentsGravity::resize:
        return bounds;
    case ContentsGravity::resizeAspect:
        return centred(image.width * scaleToFit, image.height * scaleToFit);
    case ContentsGravity::resizeAspectFill:
        return centred(image.width * scaleToFill, image.height * scaleToFill);
    case ContentsGravity::center:
        return centred(image.width, image.height);
    case ContentsGravity::top:
        return {bounds.midX() - image.width / 2, bounds.minY(), image.width, image.height};
    case ContentsGravity::bottom:
        return {bounds.midX() - image.width / 2, bounds.maxY() - image.height, image.width, image.height};
    case ContentsGravity::left:
        return {bounds.minX(), bounds.midY() - image.height / 2, image.width, image.height};
    case ContentsGravity::right:
        return {bounds.maxX() - image.width, bounds.midY() - image.height / 2, image.width, image.height};
    }
    // Reached only for a value outside the enumeration, which then behaves as resize.
    return bounds;
}

} // namespace

// Draws layers; a friend of Layer so that the drawing code stays out of the model's file.
class LayerRenderer {
public:
    static void renderPlaced(const Layer& layer, QPainter& painter, const RenderContext& context,
                             const Rect* flippedSuperlayerBounds);
    static void renderBody(const Layer& layer, const Layer::Presentation& p, QPainter& painter,
                           const RenderContext& context);
    static InterfaceStyle inheritedStyle(const Layer& layer, InterfaceStyle fallback);

private:
    // What one layer draws at one time, resolved once.
    struct Scene {
        // The Scene refers to the caller's layer, presentation and context, so it must not outlive
        // the renderBody call that made it.
        const Layer& layer;
        const Layer::Presentation& p;
        const RenderContext& context;
        Rgba background, border, shadow;
        std::shared_ptr<LayerDelegate> delegate;
        bool drawsShadow = false, drawsBackground = false, drawsBorder = false, drawsInner = false;
        // The number of separate pieces drawn, which decides whether translucency needs an
        // offscreen group.
        int count = 0;
        // Built only in the cases makeScene picks; otherwise left empty.
        Path shape;
    };

    static Scene makeScene(const Layer& layer, const Layer::Presentation& p, const RenderContext& context);
    static void drawShadowed(const Scene& s, QPainter& painter);
    static void drawShapeShadow(const Scene& s, QPainter& painter);
    static void drawContentShadow(const Scene& s, QPainter& painter);
    static void drawUnshadowed(const Scene& s, QPainter& painter);
    static bool drawKept(const Scene& s, QPainter& painter);
    static void drawRoundedAndClipped(const Scene& s, Offscreen& picture);
    static bool animatesBelow(const Layer& layer);
    static Layer::RenderCache& renderCache(const Layer& layer);
    static void drawClipped(const Scene& s, QPainter& painter);
    static void drawInner(const Scene& s, QPainter& painter);
    static void drawContents(const Scene& s, QPainter& painter);
    static void drawBorder(const Scene& s, QPainter& painter);
    // What a layer's drawing may cover, in its own coordinates.
    static Rect visualBounds(const Layer& layer, const Layer::Presentation& p, double time, bool withShadow);
    static Rect shadowBounds(const Layer& layer, const Layer::Presentation& p, const Rect& shape);
};

InterfaceStyle LayerRenderer::inheritedStyle(const Layer& layer, InterfaceStyle fallback)
{
    // Starts from the superlayer and the nearest explicit style wins; the layer's own style is
    // applied by renderPlaced or renderImage.
    for (auto ancestor = layer.superlayer(); ancestor; ancestor = ancestor->superlayer())
        if (ancestor->interfaceStyle_ != InterfaceStyle::unspecified)
            return ancestor->interfaceStyle_;
    return fallback;
}

void LayerRenderer::renderPlaced(const Layer& layer, QPainter& painter, const RenderContext& context,
                                 const Rect* flippedSuperlayerBounds)
{
    // Hidden or fully transparent layers skip their whole subtree.
    if (layer.hidden_)
        return;
    Layer::Presentation p = layer.presentation(context.time);
    if (p.opacity <= 0)
        return;
    RenderContext own = context;
    // The layer's own style overrides the inherited one and passes down to its sublayers through
    // the context.
    if (layer.interfaceStyle_ != InterfaceStyle::unspecified)
        own.style = layer.interfaceStyle_;
    painter.save();
    // The placement is combined with the current transform; save and restore undo it for the next
    // sibling.
    painter.setWorldTransform(toQt(Layer::placement(p, flippedSuperlayerBounds)), true);
    renderBody(layer, p, painter, own);
    painter.restore();
}

LayerRenderer::Scene LayerRenderer::makeScene(const Layer& layer, const Layer::Presentation& p,
                                              const RenderContext& context)
{
    Scene s{layer, p, context, p.backgroundColor.resolved(context.style), p.borderColor.resolved(context.style),
            layer.shadowColor_.resolved(context.style), layer.delegate_.lock()};
    s.drawsBackground = isVisible(s.background) && !p.bounds.isEmpty();
    s.drawsBorder = p.borderWidth > 0 && isVisible(s.border) && !p.bounds.isEmpty();
    // Contents image, delegate, subclass pieces and each visible sublayer count one each:
    // contents, two visible sublayers and a background give inner 3 and count 4, or 5 with a
    // shadow.
    int inner = (p.contents.data() ? 1 : 0) + (s.delegate ? 1 : 0) + layer.contentDrawCount(context.time);
    for (const auto& sublayer : layer.sublayers_)
        inner += sublayer->hidden_ ? 0 : 1;
    s.drawsInner = inner > 0;
    s.count = inner + (s.drawsBackground ? 1 : 0) + (s.drawsBorder ? 1 : 0);
    // A shadow is drawn only when something else is, and never when masksToBounds is set.
    s.drawsShadow = s.count > 0 && p.shadowOpacity > 0 && isVisible(s.shadow) && !layer.masksToBounds_;
    s.count += s.drawsShadow ? 1 : 0;
    if (s.drawsBackground || s.drawsBorder || (s.drawsShadow && s.background.alpha >= 1) || layer.masksToBounds_)
        s.shape = Path::roundedRect(p.bounds, p.cornerRadius, layer.maskedCorners_, layer.cornerCurve_);
    return s;
}

void LayerRenderer::renderBody(const Layer& layer, const Layer::Presentation& p, QPainter& painter,
                               const RenderContext& context)
{
    Scene s = makeScene(layer, p, context);
    if (s.count == 0)
        return;
    // Opacity above 1 is clamped; a single piece can use the painter's opacity because nothing
    // overlaps.
    double opacity = std::min(p.opacity, 1.0);
    if (opacity < 1 && s.count > 1) {
        // Overlapping parts of a translucent layer must not show through each other.
        Offscreen group(painter, visualBounds(layer, p, context.time, true));
        if (group.isEmpty())
            return;
        drawShadowed(s, group.painter());
        group.composite(painter, opacity);
        return;
    }
    double previous = painter.opacity();
    painter.setOpacity(previous * opacity);
    drawShadowed(s, painter);
    painter.setOpacity(previous);
}

void LayerRenderer::drawShadowed(const Scene& s, QPainter& painter)
{
    if (!s.drawsShadow)
        return drawUnshadowed(s, painter);
    // The content shadow path composites the content itself, so drawUnshadowed follows only the
    // shape shadow.
    if (s.background.alpha >= 1) {
        drawShapeShadow(s, painter);
        return drawUnshadowed(s, painter);
    }
    drawContentShadow(s, painter);
}

// An opaque background hides everything the layer draws inside it, so its shadow is the rounded rect's,
// made once per size and radius.
void LayerRenderer::drawShapeShadow(const Scene& s, QPainter& painter)
{
    const Layer& layer = s.layer;
    double scale = detail::deviceScale(painter);
    // A degenerate device scale draws no shadow.
    if (scale <= 0)
        return;
    const Rect& b = s.p.bounds;
    detail::ShadowCache::Key key{b.width(),          b.height(),           s.p.cornerRadius, layer.maskedCorners_,
                                 layer.cornerCurve_, layer.shadowRadius_,  scale,
                                 Rgba{s.shadow.red, s.shadow.green, s.shadow.blue, 1}.argb32() & 0xffffff};
    auto shadow = detail::ShadowCache::shared().shadow(key);
    // The cached margin is in pixels and is converted to points before the shadow offset is added.
    double margin = shadow.margin / scale;
    QRectF target(b.minX() - margin + layer.shadowOffset_.width, b.minY() - margin + layer.shadowOffset_.height,
                  shadow.picture.width() / scale, shadow.picture.height() / scale);
    // shadowOpacity 0.5 with colour alpha 0.4 draws at 0.2.
    drawPicture(painter, shadow.picture, target, std::min(s.p.shadowOpacity, 1.0) * s.shadow.alpha);
}

// Without an opaque background the shadow follows whatever the layer draws: its alpha, blurred.
void LayerRenderer::drawContentShadow(const Scene& s, QPainter& painter)
{
    const Layer& layer = s.layer;
    double scale = detail::deviceScale(painter);
    double sigma = layer.shadowRadius_ * scale;
    QTransform toDevice = detail::deviceTransform(painter);
    // The difference of two mapped points gives the offset as a device vector, free of the
    // painter's translation.
    QPointF shift = toDevice.map(QPointF(layer.shadowOffset_.width, layer.shadowOffset_.height))
                  - toDevice.map(QPointF(0, 0));
    // Room for the blur plus the shift, so the moved shadow is not cut off: a shift of (3, -6)
    // adds 6 pixels.
    int extra = detail::blurMargin(sigma) + int(std::ceil(std::max(std::abs(shift.x()), std::abs(shift.y()))));
    // Measured without a shadow, since the shadow is made from this picture's alpha.
    Offscreen content(painter, visualBounds(layer, s.p, s.context.time, false), extra);
    if (content.isEmpty())
        return;
    drawUnshadowed(s, content.painter());
    const QImage& drawn = content.finish();
    QImage mask = drawn.convertToFormat(QImage::Format_Alpha8);
    detail::blurAlpha(mask, sigma);
    QImage shadow = detail::colouredMask(mask, s.shadow);
    // Composited before the content so the content sits on top of its own shadow.
    Offscreen::compositeImage(painter, shadow, QPointF(content.deviceRect().topLeft()) + shift,
                              std::min(s.p.shadowOpacity, 1.0) * s.shadow.alpha);
    content.composite(painter, 1);
}

void LayerRenderer::drawUnshadowed(const Scene& s, QPainter& painter)
{
    // Used only for a masked, rounded layer with inner content; when drawKept declines, the
    // ordinary path below runs.
    if (s.layer.masksToBounds_ && s.p.cornerRadius > 0 && s.drawsInner && drawKept(s, painter))
        return;
    if (s.drawsBackground) {
        // Rounded corners need the path; square ones fill the rect.
        if (s.p.cornerRadius > 0)
            painter.fillPath(s.shape.qpainterPath(), toQt(s.background));
        else
            painter.fillRect(toQt(s.p.bounds), toQt(s.background));
    }
    if (s.drawsInner) {
        if (s.layer.masksToBounds_)
            drawClipped(s, painter);
        else
            drawInner(s, painter);
    }
    if (s.drawsBorder)
        drawBorder(s, painter);
}

// A rounded clip draws the subtree into a picture of its own; while nothing in the subtree changes, that
// picture is composited again wherever the layer has moved to.
bool LayerRenderer::drawKept(const Scene& s, QPainter& painter)
{
    auto placed = detail::DrawingCache::place(detail::deviceTransform(painter), toQt(s.p.bounds),
                                              s.layer.changeCount_, s.context.style);
    if (!placed)
        return false;
    auto& cache = renderCache(s.layer).drawing;
    if (!cache.holds(placed->key)) {
        // One picture per layer: a different key discards the old one.
        cache.clear();
        // The change count does not grow as time passes, so a kept picture of an animating subtree
        // would be stale.
        if (animatesBelow(s.layer)) // drawn anew at every time
            return false;
        Offscreen picture(painter, s.p.bounds, Offscreen::Extent::whole);
        // An empty picture counts as drawn: nothing is painted and the ordinary path is skipped.
        if (picture.isEmpty())
            return true;
        drawRoundedAndClipped(s, picture);
        // The offset is kept relative to the placement's pixel, so a later pass at another
        // position reuses it at placed->pixel plus the offset.
        cache.keep(placed->key, picture.finish(), picture.deviceRect().topLeft() - placed->pixel);
    }
    Offscreen::compositeImage(painter, cache.picture(), placed->pixel + cache.offset(), 1);
    return true;
}

// What drawUnshadowed draws, in one picture: the background goes behind the clipped sublayers, so that
// their edges and its own are each softened once, as when they are drawn straight onto the target.
void LayerRenderer::drawRoundedAndClipped(const Scene& s, Offscreen& picture)
{
    QPainter& painter = picture.painter();
    // Inner content first, then the clip; the background is then painted behind it with
    // DestinationOver, and the border on top.
    drawInner(s, painter);
    QPainterPath shape = s.shape.qpainterPath();
    picture.clipTo(shape);
    if (s.drawsBackground) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillPath(shape, toQt(s.background));
        painter.restore();
    }
    if (s.drawsBorder)
        drawBorder(s, painter);
}

bool LayerRenderer::animatesBelow(const Layer& layer)
{
    // True when this layer or any layer below it has animations.
    if (layer.hasAnimations())
        return true;
    return std::any_of(layer.sublayers_.begin(), layer.sublayers_.end(),
                       [](const auto& sublayer) { return animatesBelow(*sublayer); });
}

Layer::RenderCache& LayerRenderer::renderCache(const Layer& layer)
{
    if (!layer.renderCache_)
        layer.renderCache_ = std::make_shared<Layer::RenderCache>();
    return *layer.renderCache_;
}

void LayerRenderer::drawClipped(const Scene& s, QPainter& painter)
{
    // Square corners use a clip rect intersected with any clip already set.
    if (s.p.cornerRadius <= 0) {
        painter.save();
        painter.setClipRect(toQt(s.p.bounds), Qt::IntersectClip);
        drawInner(s, painter);
        painter.restore();
        return;
    }
    // QPainter clips to paths without antialiasing; clearing outside the shape in an offscreen image keeps
    // rounded corners smooth.
    Offscreen clipped(painter, s.p.bounds);
    if (clipped.isEmpty())
        return;
    drawInner(s, clipped.painter());
    clipped.clipTo(s.shape.qpainterPath());
    clipped.composite(painter, 1);
}

void LayerRenderer::drawInner(const Scene& s, QPainter& painter)
{
    const Layer& layer = s.layer;
    drawContents(s, painter);
    if (s.delegate) {
        // The platform's delegate draws into a backing store of the bounds' size.
        painter.save();
        painter.setClipRect(toQt(s.p.bounds), Qt::IntersectClip);
        // The delegate interface takes a mutable layer, so the const is cast away for it.
        s.delegate->drawLayer(const_cast<Layer&>(layer), painter, s.context);
        painter.restore();
    }
    layer.drawContent(painter, s.context);
    // A flipped layer passes its presentation bounds down, so its sublayers are placed with y up
    // inside them.
    const Rect* flipped = layer.geometryFlipped_ ? &s.p.bounds : nullptr;
    for (const auto& sublayer : layer.sublayers_)
        renderPlaced(*sublayer, painter, s.context, flipped);
}

void LayerRenderer::drawContents(const Scene& s, QPainter& painter)
{
    const Image& image = s.p.contents;
    const detail::ImageData* data = image.data();
    // Images without data, with null pixels or with a non-positive scale draw nothing.
    if (!data || data->pixels.isNull() || data->scale <= 0)
        return;
    Rect target = gravityRect(s.p.bounds, image.size(), s.layer.contentsGravity_);
    auto tint = templateTint(image, s.layer.contentsTint_, s.context.style);
    auto& cache = renderCache(s.layer).contents;

    QTransform toDevice = detail::deviceTransform(painter);
    // Rotated or sheared targets draw through drawImage every time, without the cache.
    if (!isAxisAligned(toDevice)) {
        detail::drawImage(painter, image, toQt(target), 1, tint);
        return;
    }
    // On the pixel grid: draw a picture made at the device size once, then only blit it.
    QRect pixels = pixelRect(toDevice.mapRect(toQt(target)));
    if (pixels.isEmpty())
        return;
    // The cache makes the picture at the device pixel size with the tint applied; it is then
    // blitted at the rounded position.
    Offscreen::compositeImage(painter, cache.picture(image, pixels.size(), tint), pixels.topLeft(), 1);
}

void LayerRenderer::drawBorder(const Scene& s, QPainter& painter)
{
    const Layer& layer = s.layer;
    double width = s.p.borderWidth;
    QPainterPath ring = s.shape.qpainterPath();
    // Bounds 100x50, radius 10 and width 2 give an inner 96x46 at radius 8, and odd-even filling
    // turns it into a hole; when the inner rect is empty the whole shape is filled.
    Rect inner = s.p.bounds.insetBy(width, width);
    if (inner.width() > 0 && inner.height() > 0) {
        double innerRadius = std::max(0.0, s.p.cornerRadius - width);
        ring.addPath(Path::roundedRect(inner, innerRadius, layer.maskedCorners_, layer.cornerCurve_).qpainterPath());
        ring.setFillRule(Qt::OddEvenFill);
    }
    painter.fillPath(ring, toQt(s.border));
}

Rect LayerRenderer::shadowBounds(const Layer& layer, const Layer::Presentation& p, const Rect& shape)
{
    if (p.shadowOpacity <= 0 || layer.masksToBounds_)
        return {};
    // Shadow radius 3 spreads 10 points around the offset shape.
    double spread = 3 * layer.shadowRadius_ + 1;
    return shape.offsetBy(layer.shadowOffset_.width, layer.shadowOffset_.height).insetBy(-spread, -spread);
}

Rect LayerRenderer::visualBounds(const Layer& layer, const Layer::Presentation& p, double time, bool withShadow)
{
    // Subclass drawing joins the bounds; sublayers, with their own shadows, join only when nothing
    // is masked, each mapped through its placement at this time.
    Rect area = p.bounds.unionWith(layer.contentDrawBounds(time));
    if (!layer.masksToBounds_) {
        const Rect* flipped = layer.geometryFlipped_ ? &p.bounds : nullptr;
        for (const auto& sublayer : layer.sublayers_) {
            if (sublayer->hidden_)
                continue;
            auto sp = sublayer->presentation(time);
            Rect covered = visualBounds(*sublayer, sp, time, true);
            area = area.unionWith(Layer::placement(sp, flipped).apply(covered));
        }
    }
    // The layer's own shadow is taken around the whole area found so far.
    return withShadow ? area.unionWith(shadowBounds(layer, p, area)) : area;
}

void Layer::render(QPainter& painter, const RenderContext& context) const
{
    RenderContext inherited = context;
    // Ancestors supply the style because drawing may start in the middle of a tree; the layer's
    // own style is applied in renderPlaced.
    inherited.style = LayerRenderer::inheritedStyle(*this, context.style);
    auto parent = superlayer();
    Rect parentBounds;
    if (parent && parent->geometryFlipped_)
        parentBounds = parent->presentation(context.time).bounds;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    LayerRenderer::renderPlaced(*this, painter, inherited, parent && parent->geometryFlipped_ ? &parentBounds : nullptr);
    painter.restore();
}

Image Layer::renderImage(double scale, double time, InterfaceStyle style) const
{
    Presentation p = presentation(time);
    // Rounded up, less a millionth so that float noise does not add a pixel: width 10.25 at scale
    // 2 gives 21.
    int width = int(std::ceil(p.bounds.width() * scale - 1e-6));
    int height = int(std::ceil(p.bounds.height() * scale - 1e-6));
    if (width <= 0 || height <= 0)
        return {};
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    // A hidden or transparent layer still yields a transparent image of the full size.
    if (!hidden_ && p.opacity > 0) {
        RenderContext context{time, scale, LayerRenderer::inheritedStyle(*this, style)};
        if (interfaceStyle_ != InterfaceStyle::unspecified)
            context.style = interfaceStyle_;
        QPainter painter(&pixels);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        // Moves the bounds origin to the image origin; renderBody skips placement, so position,
        // anchor point and transform play no part.
        painter.translate(-p.bounds.x(), -p.bounds.y());
        LayerRenderer::renderBody(*this, p, painter, context);
    }
    auto data = std::make_shared<detail::ImageData>();
    data->pixels = std::move(pixels);
    data->scale = scale;
    return Image(std::move(data));
}

} // namespace kit
