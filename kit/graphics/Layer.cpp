/*
 * Keeps a layer's model properties and its place in the tree, and turns each change that alters
 * how it looks into layerChanged, which bumps the change count and runs the change handler on this
 * layer and on every ancestor up to the root. Setters compare before they assign, so setting an
 * equal value notifies nobody. frame is derived from the bounds size, anchor point, transform and
 * position, and setFrame works back to bounds and position. Coordinate conversion chains each
 * layer's placement up to the root, mirroring y wherever a superlayer has geometryFlipped set.
 */
#include "kit/graphics/Layer.h"

#include "kit/foundation/Assert.h"

#include <algorithm>

namespace kit {

// Construction goes through shared_ptr so that the shared_from_this and weak_from_this calls in
// the tree code always find an owner.
std::shared_ptr<Layer> Layer::make() { return std::shared_ptr<Layer>(new Layer()); }

Layer::Layer() = default;
Layer::~Layer() = default;

void Layer::layerChanged()
{
    // holder keeps each ancestor alive while its handler runs; a handler may change the tree and
    // drop the last other reference to it.
    std::shared_ptr<Layer> holder;
    for (Layer* layer = this; layer; layer = holder.get()) {
        // Every ancestor's count grows as well, so a picture any ancestor kept at an older count
        // no longer matches (see drawKept).
        ++layer->changeCount_;
        if (layer->changeHandler_)
            layer->changeHandler_();
        holder = layer->superlayer_.lock();
    }
}

void Layer::setNeedsDisplay() { layerChanged(); }

namespace {

// Returns whether the field changed, so setters notify only on a real change; a NaN double never
// equals itself, so setting NaN always counts as a change.
template <class T>
bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

#define KIT_LAYER_SETTER(Name, Type, field) \
    void Layer::Name(Type value)            \
    {                                       \
        if (assign(field, value))           \
            layerChanged();                 \
    }

KIT_LAYER_SETTER(setBounds, Rect, bounds_)
KIT_LAYER_SETTER(setPosition, Point, position_)
KIT_LAYER_SETTER(setAnchorPoint, Point, anchorPoint_)
KIT_LAYER_SETTER(setTransform, const AffineTransform&, transform_)
KIT_LAYER_SETTER(setGeometryFlipped, bool, geometryFlipped_)
KIT_LAYER_SETTER(setOpacity, double, opacity_)
KIT_LAYER_SETTER(setHidden, bool, hidden_)
KIT_LAYER_SETTER(setMasksToBounds, bool, masksToBounds_)
KIT_LAYER_SETTER(setBackgroundColor, Color, backgroundColor_)
KIT_LAYER_SETTER(setCornerRadius, double, cornerRadius_)
KIT_LAYER_SETTER(setMaskedCorners, unsigned, maskedCorners_)
KIT_LAYER_SETTER(setCornerCurve, CornerCurve, cornerCurve_)
KIT_LAYER_SETTER(setBorderWidth, double, borderWidth_)
KIT_LAYER_SETTER(setBorderColor, Color, borderColor_)
KIT_LAYER_SETTER(setShadowColor, Color, shadowColor_)
KIT_LAYER_SETTER(setShadowOpacity, double, shadowOpacity_)
KIT_LAYER_SETTER(setShadowOffset, Size, shadowOffset_)
KIT_LAYER_SETTER(setShadowRadius, double, shadowRadius_)
KIT_LAYER_SETTER(setContentsGravity, ContentsGravity, contentsGravity_)
KIT_LAYER_SETTER(setContentsTint, std::optional<Color>, contentsTint_)
KIT_LAYER_SETTER(setInterfaceStyle, InterfaceStyle, interfaceStyle_)

#undef KIT_LAYER_SETTER

void Layer::setContents(Image image)
{
    // Images are compared by their shared data: setting the same pixels again does nothing, while
    // different data with the same look still counts as a change.
    if (contents_.sharedData() == image.sharedData())
        return;
    contents_ = std::move(image);
    layerChanged();
}

Rect Layer::frame() const
{
    // The bounds origin plays no part here. For bounds 100x50, anchor (0.5, 0.5) and position
    // (200, 100), the local rect is (-50, -25, 100, 50) and the frame is (150, 75, 100, 50).
    Rect local{-anchorPoint_.x * bounds_.width(), -anchorPoint_.y * bounds_.height(), bounds_.width(),
               bounds_.height()};
    if (!transform_.isIdentity())
        local = transform_.apply(local);
    return local.offsetBy(position_.x, position_.y);
}

void Layer::setFrame(Rect frame)
{
    Size size = frame.size;
    if (!transform_.isIdentity()) {
        // Undo an axis-aligned scale so that the transformed bounds fill the frame; other transforms keep the size.
        bool axisAligned = transform_.b == 0 && transform_.c == 0 && transform_.a != 0 && transform_.d != 0;
        // For a scale of 2 on both axes, a 200x100 frame gives bounds of size 100x50; a rotation
        // leaves the size alone and only the position moves.
        size = axisAligned ? Size{frame.width() / std::abs(transform_.a), frame.height() / std::abs(transform_.d)}
                           : bounds_.size;
    }
    // Both assignments must run, hence |= rather than ||.
    bool changed = assign(bounds_.size, size);
    // The position is the anchor point's place within the frame: frame (150, 75, 100, 50) with
    // anchor (0.5, 0.5) gives (200, 100).
    changed |= assign(position_, Point{frame.x() + anchorPoint_.x * frame.width(),
                                       frame.y() + anchorPoint_.y * frame.height()});
    if (changed)
        layerChanged();
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), sublayers_.size()); }

void Layer::insertSublayer(std::shared_ptr<Layer> layer, size_t index)
{
    KIT_ASSERT(layer, "inserting a null sublayer");
    // Rejects inserting a layer under itself or under any of its descendants, which would make a
    // cycle of shared_ptrs.
    for (const Layer* ancestor = this; ancestor; ancestor = ancestor->superlayer_.lock().get())
        KIT_ASSERT(ancestor != layer.get(), "a layer cannot become its own sublayer");
    if (layer->superlayer_.lock().get() == this) {
        auto at = std::find(sublayers_.begin(), sublayers_.end(), layer);
        // In the same parent, the old slot is removed first; if it lay before the target, the
        // index drops by one. [A, B, C] with A moved to 3 gives index 2 and [B, C, A].
        if (size_t(at - sublayers_.begin()) < index)
            --index;
        sublayers_.erase(at);
    } else {
        // Detaching from another parent notifies that parent's chain first.
        layer->removeFromSuperlayer();
    }
    // Checked after removal, so the index is measured against the list without the moved layer.
    KIT_ASSERT(index <= sublayers_.size(), "sublayer index out of range");
    layer->superlayer_ = weak_from_this();
    sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(index), std::move(layer));
    layerChanged();
}

void Layer::removeFromSuperlayer()
{
    auto parent = superlayer_.lock();
    superlayer_.reset();
    if (!parent)
        return;
    auto& siblings = parent->sublayers_;
    auto self = shared_from_this(); // the parent's reference may be the last one
    // Erases every entry that points at this layer, not just the first.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    parent->layerChanged();
}

// The base layer draws nothing of its own: no pieces and empty bounds; subclasses override all
// three.
void Layer::drawContent(QPainter&, const RenderContext&) const {}
int Layer::contentDrawCount(double) const { return 0; }
Rect Layer::contentDrawBounds(double) const { return {}; }

AffineTransform Layer::placement(const Presentation& g, const Rect* flippedSuperlayerBounds)
{
    // The anchor's point in bounds coordinates: bounds (0, 0, 100, 50) with anchor (0.5, 0.5)
    // gives (50, 25), which the first translation moves to the origin before the transform and the
    // move to the position.
    double anchorX = g.bounds.x() + g.anchorPoint.x * g.bounds.width();
    double anchorY = g.bounds.y() + g.anchorPoint.y * g.bounds.height();
    AffineTransform m = AffineTransform::translation(-anchorX, -anchorY)
                            .concatenating(g.transform)
                            .concatenating(AffineTransform::translation(g.position.x, g.position.y));
    if (!flippedSuperlayerBounds)
        return m;
    // Geometry is read with y up, while the layer's own content stays upright.
    AffineTransform ownFlip{1, 0, 0, -1, 0, g.bounds.minY() + g.bounds.maxY()};
    const Rect& parent = *flippedSuperlayerBounds;
    AffineTransform parentFlip{1, 0, 0, -1, 0, parent.minY() + parent.maxY()};
    return ownFlip.concatenating(m).concatenating(parentFlip);
}

AffineTransform Layer::modelTransformToRoot() const
{
    AffineTransform result;
    std::shared_ptr<const Layer> holder;
    for (const Layer* layer = this; layer; layer = holder.get()) {
        holder = layer->superlayer_.lock();
        Rect parentBounds = holder ? holder->bounds_ : Rect{};
        bool flipped = holder && holder->geometryFlipped_;
        // Uses model values, not presentation ones; the root's own placement is included, so the
        // result lands in the space the root is placed in.
        result = result.concatenating(placement(layer->modelPresentation(), flipped ? &parentBounds : nullptr));
    }
    return result;
}

Point Layer::convertPoint(Point point, const Layer* to) const
{
    Point inRoot = modelTransformToRoot().apply(point);
    // Goes up through root coordinates, then down through the inverse of the other layer's chain.
    return to ? to->modelTransformToRoot().inverted().apply(inRoot) : inRoot;
}

Rect Layer::convertRect(Rect rect, const Layer* to) const
{
    AffineTransform m = modelTransformToRoot();
    if (to)
        m = m.concatenating(to->modelTransformToRoot().inverted());
    return m.apply(rect);
}

} // namespace kit
