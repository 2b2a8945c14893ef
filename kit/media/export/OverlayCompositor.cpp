/*
 * Draws the layers stacked above the video layer onto each output frame. The constructor collects
 * the video layer's later siblings, their subtrees, and whether any of those layers is animated.
 * drawIfChanged renders once, and for an animated tree it renders again only when the snapshot of
 * animated property values changes. Each render paints the top layers with QPainter into a
 * transparent image that covers just the region they occupy, and keeps it as a Yuv420Patch.
 * composite blends that patch onto each frame's planes, splitting the rows across BandWorkers when
 * some are given.
 */
#include "kit/media/export/OverlayCompositor.h"

#include "kit/graphics/Layer.h"
#include "kit/media/ffmpeg/FFmpeg.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit::exporting {

namespace {

// Pre-order: each layer is listed before its sublayers.
void collectSubtree(const Layer* layer, std::vector<const Layer*>& into)
{
    into.push_back(layer);
    for (const auto& sublayer : layer->sublayers())
        collectSubtree(sublayer.get(), into);
}

// Images compare by shared data pointer, so two images with equal pixels but separate data count
// as different and force a redraw; every other alternative uses ==.
bool sameValue(const AnimationValue& a, const AnimationValue& b)
{
    // Checking the alternative first keeps the std::get<Image>(b) below from throwing.
    if (a.index() != b.index())
        return false;
    if (const auto* image = std::get_if<Image>(&a))
        return image->sharedData() == std::get<Image>(b).sharedData();
    return a == b;
}

// The layer's frame in its superlayer at a time: its presentation bounds about the anchor point,
// transformed and moved to its presentation position.
Rect presentationFrame(const Layer& layer, double time)
{
    Rect bounds = layer.presentationBounds(time);
    Point position = layer.presentationPosition(time);
    Point anchor = layer.anchorPoint();
    // With anchor (0.5, 0.5) and 100 × 50 bounds, the local rect is (-50, -25, 100, 50); it is
    // then transformed and moved to the position.
    Rect local(-anchor.x * bounds.width(), -anchor.y * bounds.height(), bounds.width(), bounds.height());
    return layer.presentationTransform(time).apply(local).offsetBy(position.x, position.y);
}

double shadowReach(const Layer& layer)
{
    if (layer.shadowOpacity() <= 0)
        return 0;
    // Three radii plus the larger offset component: a radius of 4 with an offset of (2, -5)
    // reaches 17 pixels.
    return layer.shadowRadius() * 3 + std::max(std::abs(layer.shadowOffset().width), std::abs(layer.shadowOffset().height));
}

} // namespace

OverlayCompositor::OverlayCompositor(std::shared_ptr<Layer> parentLayer, std::shared_ptr<Layer> videoLayer,
                                     int renderWidth, int renderHeight, BandWorkers* bands)
    : parentLayer_(std::move(parentLayer)), videoLayer_(std::move(videoLayer)), renderWidth_(renderWidth),
      renderHeight_(renderHeight), bands_(bands)
{
    topLayers_ = layersAboveVideo();
    for (const Layer* layer : topLayers_)
        collectSubtree(layer, layers_);
    animated_ = std::any_of(layers_.begin(), layers_.end(), [](const Layer* layer) { return layer->hasAnimations(); });
}

std::vector<const Layer*> OverlayCompositor::layersAboveVideo() const
{
    std::vector<const Layer*> layers;
    const auto& siblings = parentLayer_->sublayers();
    auto video = std::find(siblings.begin(), siblings.end(), videoLayer_);
    // If the video layer is not among the parent's sublayers, every sibling is drawn.
    for (auto it = video == siblings.end() ? siblings.begin() : video + 1; it != siblings.end(); ++it)
        layers.push_back(it->get());
    return layers;
}

// One entry per animatable property of each animated layer, in a fixed order, so two snapshots can
// be compared element by element. Layers without animations add no entries.
OverlayCompositor::Presentation OverlayCompositor::presentationAt(double time,
                                                                  const std::vector<const Layer*>& layers) const
{
    Presentation presentation;
    for (const Layer* layer : layers) {
        if (!layer->hasAnimations())
            continue;
        for (std::string_view property : layer->animatableProperties())
            presentation.push_back(layer->presentationValue(std::string(property), time));
    }
    return presentation;
}

bool OverlayCompositor::samePresentation(const Presentation& a, const Presentation& b) const
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].has_value() != b[i].has_value())
            return false;
        if (a[i] && !sameValue(*a[i], *b[i]))
            return false;
    }
    return true;
}

// Where the overlay layers are, in render pixels from the top left, on the chroma grid.
OverlayCompositor::PixelRect OverlayCompositor::regionAt(double time, const std::vector<const Layer*>& layers) const
{
    Rect area;
    for (const Layer* layer : layers) {
        // Only the parent's direct children use their presentation frame at the given time; deeper
        // layers use their model bounds converted into the parent's coordinates.
        bool direct = layer->superlayer().get() == parentLayer_.get();
        Rect frame = direct ? presentationFrame(*layer, time) : layer->convertRect(layer->bounds(), parentLayer_.get());
        double reach = shadowReach(*layer);
        area = area.unionWith(frame.insetBy(-reach, -reach));
    }
    // An empty union gives a zero-size region, which makes redraw clear the patch.
    if (area.isEmpty())
        return {};
    // The movie's layer geometry has its origin at the bottom left.
    double height = parentLayer_->bounds().height();
    // With a parent 1080 high, an area whose maxY is 1000 starts at 80 from the top.
    Rect flipped(area.minX(), height - area.maxY(), area.width(), area.height());
    // The origin is floored to an even pixel so the patch sits on the chroma grid: a minX of 13.7
    // gives 12. The far edge is only ceiled, and both edges are clamped to the render.
    int x0 = std::max(0, static_cast<int>(std::floor(flipped.minX() / 2)) * 2);
    int y0 = std::max(0, static_cast<int>(std::floor(flipped.minY() / 2)) * 2);
    int x1 = std::min(renderWidth_, static_cast<int>(std::ceil(flipped.maxX())));
    int y1 = std::min(renderHeight_, static_cast<int>(std::ceil(flipped.maxY())));
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void OverlayCompositor::redraw(double time, PixelRect region)
{
    ++drawCount_;
    // The count is raised even for an empty region, and clearing patch_ makes composite skip
    // blending.
    if (region.width <= 0 || region.height <= 0) {
        patch_ = {};
        return;
    }
    QImage picture(region.width, region.height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The shift makes layers drawn at render coordinates land at the patch's own origin.
        painter.translate(-region.x, -region.y);
        for (const Layer* layer : topLayers_)
            layer->render(painter, RenderContext{time, 1, InterfaceStyle::light});
    }
    // The patch keeps the region's origin, so it can be blended at its place in the render.
    patch_ = pixels::Yuv420Patch(picture.constBits(), static_cast<int>(picture.bytesPerLine()), region.width,
                                 region.height, region.x, region.y);
}

void OverlayCompositor::drawIfChanged(double time)
{
    // A tree with no animations is drawn once and then reused for every frame.
    if (drawn_ && !animated_)
        return;
    Presentation presentation = presentationAt(time, layers_);
    // The first call always draws; later calls draw only when some animated value differs from the
    // last drawn snapshot.
    if (!drawn_ || !samePresentation(presentation, presentation_)) {
        redraw(time, regionAt(time, layers_));
        presentation_ = std::move(presentation);
        drawn_ = true;
    }
}

void OverlayCompositor::prepare(double time)
{
    if (!layers_.empty())
        drawIfChanged(time);
}

void OverlayCompositor::composite(double time, AVFrame* output)
{
    if (layers_.empty())
        return;
    drawIfChanged(time);
    if (patch_.isEmpty())
        return;
    pixels::PlaneSet planes{{output->data[0], output->data[1], output->data[2]},
                            {output->linesize[0], output->linesize[1], output->linesize[2]}};
    if (!bands_) {
        patch_.blendOnto(planes, renderWidth_, renderHeight_);
        return;
    }
    // The blended rows are clipped to the render, since the patch's y may lie outside it.
    int top = std::max(patch_.y(), 0), bottom = std::min(patch_.y() + patch_.height(), renderHeight_);
    if (bottom <= top)
        return;
    // The band workers split the bottom − top rows, and each band's rows are offset by top back
    // into render rows.
    bands_->run(bottom - top, [&](BandWorkers::Rows rows) {
        patch_.blendOnto(planes, renderWidth_, renderHeight_, top + rows.begin, top + rows.end);
    });
}

} // namespace kit::exporting
