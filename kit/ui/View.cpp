/*
 * Keeps a view's geometry and appearance in its layer: frame, bounds, center, transform, alpha and
 * the rest are read from and written to layer_. Changes to animatable properties go through
 * willChange, so an open animation transaction starts them from what is on screen. Geometry
 * changes notify the layout engine, autoresize subviews and mark layout as needed. Tint and trait
 * changes run down the subtree but stop at subviews that set their own value. Hit testing and
 * point and rect conversion walk the superview chain, using center, anchor point and transform at
 * each step.
 */
#include "kit/ui/View.h"
#include "kit/ui/ViewTree.h"

#include "kit/foundation/Clock.h"
#include "kit/graphics/GraphicsContext.h"
#include "kit/graphics/ImageData.h"
#include "kit/ui/LayoutGuide.h"
#include "kit/ui/SystemAppearance.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/ViewLayer.h"
#include "kit/ui/Window.h"

#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace kit {

using detail::forEachInSubtree;

namespace {

double now() { return Clock::current().mediaTime(); }

// Model changes join the running animation block, starting from what is on screen now.
void willChange(Layer& layer, const char* keyPath, const AnimationValue& to)
{
    // Outside an animation transaction the change just lands on the layer.
    if (!detail::AnimationTransaction::current())
        return;
    // Without a presented value for the key path, no animation is added.
    auto from = layer.presentationValue(keyPath, now());
    if (from)
        detail::layerPropertyWillChange(layer, keyPath, *from, to);
}

} // namespace

View::View() : layer_(ViewLayer::make(this)) {}

View::View(Rect frame) : View() { setFrame(frame); }

View::~View()
{
    // Cuts the layer's link back to this view before the view goes.
    static_cast<ViewLayer&>(*layer_).detachView();
    // Subviews that others still hold are now outside any window.
    for (auto& subview : subviews_) {
        // Only when this view was in a window is the window cleared for every view in each
        // subview's subtree.
        subview->superview_ = nullptr;
        if (window_)
            forEachInSubtree(*subview, [](View& view) { view.window_ = nullptr; });
    }
}

Rect View::frame() const { return layer_->frame(); }

void View::setFrame(Rect frame)
{
    // The bounds origin is kept; size and center come from the frame. Example: frame {10, 20, 100,
    // 50} gives size 100 × 50 and center (60, 45).
    Rect b = bounds();
    setBoundsAndCenter({b.origin, frame.size}, frame.center());
}

Rect View::bounds() const { return layer_->bounds(); }

void View::setBounds(Rect bounds) { setBoundsAndCenter(bounds, center()); }

Point View::center() const { return layer_->position(); }

void View::setCenter(Point center) { setBoundsAndCenter(bounds(), center); }

void View::setBoundsAndCenter(Rect newBounds, Point newCenter)
{
    Rect oldBounds = bounds();
    Point oldCenter = center();
    // Setting the same geometry again notifies nothing.
    if (oldBounds == newBounds && oldCenter == newCenter)
        return;
    if (oldBounds != newBounds) {
        willChange(*layer_, "bounds", newBounds);
        layer_->setBounds(newBounds);
    }
    if (oldCenter != newCenter) {
        willChange(*layer_, "position", newCenter);
        layer_->setPosition(newCenter);
    }
    // The old size lets the next step tell a move from a resize.
    geometryChanged(oldBounds.size);
}

void View::geometryChanged(Size oldSize)
{
    // The layout engine hears of frame changes only for views in a window that translate
    // autoresizing.
    if (window_ && translatesAutoresizing_)
        window_->layoutEngine().frameChanged(*this);
    // A pure move keeps the size, so nothing is autoresized or relaid out.
    if (bounds().size != oldSize) {
        autoresizeSubviews(oldSize);
        setNeedsLayout();
    }
}

// Springs and struts: the flexible parts of a subview share what the superview grew or shrank by.
void View::autoresizeSubviews(Size oldSize)
{
    Size newSize = bounds().size;
    auto resize = [](double origin, double length, double delta, bool flexStart, bool flexLength, bool flexEnd,
                     double& newOrigin, double& newLength) {
        // The change is split evenly over the flexible parts. Example: a superview growing 60
        // wider with a flexible left margin and width moves the subview 30 right and widens it by
        // 30. A flexible right margin takes its share without moving or resizing anything.
        int parts = flexStart + flexLength + flexEnd;
        newOrigin = origin;
        newLength = length;
        if (parts == 0)
            return;
        double share = delta / parts;
        if (flexStart)
            newOrigin += share;
        if (flexLength)
            newLength += share;
    };
    for (const auto& subview : subviews_) {
        unsigned mask = subview->autoresizingMask_;
        // Subviews with no mask, or under constraints, keep their frames.
        if (mask == autoresizingNone || !subview->translatesAutoresizing_)
            continue;
        Rect f = subview->frame();
        double x, w, y, h;
        resize(f.x(), f.width(), newSize.width - oldSize.width, mask & flexibleLeftMargin, mask & flexibleWidth,
               mask & flexibleRightMargin, x, w);
        resize(f.y(), f.height(), newSize.height - oldSize.height, mask & flexibleTopMargin, mask & flexibleHeight,
               mask & flexibleBottomMargin, y, h);
        subview->setFrame({x, y, w, h});
    }
}

AffineTransform View::transform() const { return layer_->transform(); }

void View::setTransform(const AffineTransform& transform)
{
    if (transform == layer_->transform())
        return;
    willChange(*layer_, "transform", transform);
    layer_->setTransform(transform);
}

double View::alpha() const { return layer_->opacity(); }

void View::setAlpha(double alpha)
{
    // Clamped before comparing, so setting 1.5 on a fully opaque view is no change.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == layer_->opacity())
        return;
    willChange(*layer_, "opacity", alpha);
    layer_->setOpacity(alpha);
}

bool View::isHidden() const { return layer_->isHidden(); }

void View::setHidden(bool hidden)
{
    if (hidden == isHidden())
        return;
    // Hiding isn't animated; the superview is told so it can react.
    layer_->setHidden(hidden);
    if (superview_)
        superview_->subviewHiddenDidChange(*this);
}

void View::setBackgroundColor(std::optional<Color> color)
{
    // A nil colour is drawn as clear, while backgroundColor_ keeps the nil.
    Color layerColor = color.value_or(Color::clear());
    if (layerColor != layer_->backgroundColor())
        willChange(*layer_, "backgroundColor", layerColor);
    backgroundColor_ = color;
    layer_->setBackgroundColor(layerColor);
}

Color View::tintColor() const
{
    // The nearest tint set on this view or an ancestor wins; with none, the default is systemBlue.
    for (const View* view = this; view; view = view->superview_) {
        if (view->tintColor_)
            return *view->tintColor_;
    }
    return Color::systemBlue();
}

void View::setTintColor(std::optional<Color> color)
{
    if (color == tintColor_)
        return;
    tintColor_ = color;
    propagateTintChange();
}

void View::propagateTintChange()
{
    // This view always hears the change; subviews with their own tint, and everything below them,
    // are skipped.
    tintColorDidChange();
    for (const auto& subview : subviews_) {
        if (!subview->tintColor_)
            subview->propagateTintChange();
    }
}

bool View::isInteractionBlockedByAnimation() const
{
    // Blocked only while both hold: the deadline hasn't passed and the layer is still animating.
    return interactionBlockedUntil_ > now() && layer_->hasAnimations();
}

bool View::clipsToBounds() const { return layer_->masksToBounds(); }

void View::setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

std::optional<Color> View::shadowColor() const
{
    Color color = layer_->shadowColor();
    // A clear colour reads back as no shadow colour, so setting clear gives nullopt.
    if (color == Color::clear())
        return std::nullopt;
    return color;
}

void View::setShadowColor(std::optional<Color> color) { layer_->setShadowColor(color.value_or(Color::clear())); }
double View::shadowOpacity() const { return layer_->shadowOpacity(); }
void View::setShadowOpacity(double opacity) { layer_->setShadowOpacity(opacity); }
// The layer stores the offset as a size; it converts between x/y and width/height.
Point View::shadowOffset() const { return {layer_->shadowOffset().width, layer_->shadowOffset().height}; }
void View::setShadowOffset(Point offset) { layer_->setShadowOffset({offset.x, offset.y}); }
double View::shadowRadius() const { return layer_->shadowRadius(); }
void View::setShadowRadius(double radius) { layer_->setShadowRadius(radius); }
double View::cornerRadius() const { return layer_->cornerRadius(); }

void View::setCornerRadius(double radius)
{
    if (radius != layer_->cornerRadius())
        willChange(*layer_, "cornerRadius", radius);
    layer_->setCornerRadius(radius);
}

double View::borderWidth() const { return layer_->borderWidth(); }
void View::setBorderWidth(double width) { layer_->setBorderWidth(width); }

std::optional<Color> View::borderColor() const
{
    Color color = layer_->borderColor();
    if (color == Color::clear())
        return std::nullopt;
    return color;
}

void View::setBorderColor(std::optional<Color> color) { layer_->setBorderColor(color.value_or(Color::clear())); }

void View::setOverrideUserInterfaceStyle(InterfaceStyle style)
{
    if (style == overrideStyle_)
        return;
    // Captured before the change, so propagateTraitChange can compare.
    TraitCollection previous = traitCollection();
    overrideStyle_ = style;
    layer_->setInterfaceStyle(style);
    propagateTraitChange(previous);
}

InterfaceStyle View::effectiveUserInterfaceStyle() const
{
    // The nearest explicit style wins; otherwise the system style.
    for (const View* view = this; view; view = view->superview_) {
        if (view->overrideStyle_ != InterfaceStyle::unspecified)
            return view->overrideStyle_;
    }
    return SystemAppearance::interfaceStyle();
}

TraitCollection View::traitCollection() const
{
    const DeviceProfile& profile = DeviceProfile::current();
    // The window's scale wins; a view outside a window uses the device profile's.
    return {effectiveUserInterfaceStyle(), profile.idiom, window_ ? window_->scale() : profile.scale};
}

void View::propagateTraitChange(const TraitCollection& previous)
{
    TraitCollection current = traitCollection();
    // Unchanged traits stop the walk here, with no callbacks or redraw below.
    if (current == previous)
        return;
    traitCollectionDidChange(previous);
    if (viewController_)
        viewController_->traitCollectionDidChange(previous);
    setNeedsDisplay();
    for (const auto& subview : subviews_) {
        // Subviews with their own style override don't inherit the change.
        if (subview->overrideStyle_ == InterfaceStyle::unspecified)
            subview->propagateTraitChange(previous);
    }
}

Responder* View::nextResponder() const
{
    // A view's controller comes before its superview in the responder chain.
    if (viewController_)
        return viewController_;
    return superview_;
}

View* View::hitTest(Point point, const Event* event)
{
    // A view that is hidden, almost transparent (below 0.01 alpha), not interactive, animating
    // with interaction blocked, or missed by the point hits nothing, and neither do its subviews.
    if (isHidden() || alpha() < 0.01 || !userInteractionEnabled_ || isInteractionBlockedByAnimation() ||
        !pointInside(point, event))
        return nullptr;
    // Reverse order tries the front-most subview first, with the point converted into its
    // coordinates.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View& subview = **it;
        if (View* hit = subview.hitTest(subview.convertPointFrom(point, this), event))
            return hit;
    }
    return this;
}

bool View::pointInside(Point point, const Event*) const { return bounds().contains(point); }

namespace {

Point anchorOffset(const View& view)
{
    Rect b = view.bounds();
    Point anchor = view.layer().anchorPoint();
    // Example: bounds {0, 0, 100, 50} with anchor (0.5, 0.5) give (50, 25).
    return {b.x() + anchor.x * b.width(), b.y() + anchor.y * b.height()};
}

Point toSuperview(const View& view, Point point)
{
    // The point is taken relative to the anchor, transformed, then placed at the center in the
    // superview.
    Point local = view.transform().apply(point - anchorOffset(view));
    return view.center() + local;
}

Point fromSuperview(const View& view, Point point)
{
    return view.transform().inverted().apply(point - view.center()) + anchorOffset(view);
}

Point toRoot(const View* view, Point point)
{
    // The walk ends at the view without a superview; a nullptr view leaves the point as is,
    // meaning it's already in root coordinates.
    for (; view && view->superviewPointer(); view = view->superviewPointer())
        point = toSuperview(*view, point);
    return point;
}

Point fromRoot(const View* view, Point point)
{
    // The chain is collected upward, then applied from the root down, undoing each step of toRoot
    // in reverse.
    std::vector<const View*> chain;
    for (; view && view->superviewPointer(); view = view->superviewPointer())
        chain.push_back(view);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = fromSuperview(**it, point);
    return point;
}

} // namespace

// Both conversions go through root coordinates; nullptr stands for the root.
Point View::convertPointTo(Point point, const View* view) const { return fromRoot(view, toRoot(this, point)); }

Point View::convertPointFrom(Point point, const View* view) const { return fromRoot(this, toRoot(view, point)); }

Rect View::convertRectTo(Rect rect, const View* view) const
{
    Point corners[4] = {{rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()}, {rect.minX(), rect.maxY()},
                        {rect.maxX(), rect.maxY()}};
    // The result is the bounding box of the four converted corners, so a rotated rect yields its
    // enclosing box.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (Point corner : corners) {
        Point p = convertPointTo(corner, view);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect View::convertRectFrom(Rect rect, const View* view) const
{
    // With a view, this is that view's conversion to this one.
    if (view)
        return view->convertRectTo(rect, this);
    Point corners[4] = {{rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()}, {rect.minX(), rect.maxY()},
                        {rect.maxX(), rect.maxY()}};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (Point corner : corners) {
        Point p = convertPointFrom(corner, nullptr);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void View::draw(QPainter&, const RenderContext&) const {}

void View::setNeedsDisplay()
{
    layer_->setNeedsDisplay();
    // Outside a window the layer is only marked; no pass is scheduled.
    if (window_)
        window_->scheduleLayoutPass();
}

Image View::renderImage(double scale)
{
    // Layout runs first so the image reflects current frames; an empty size gives an empty image.
    layoutIfNeeded();
    if (bounds().size.isEmpty())
        return {};
    return layer_->renderImage(scale, now(), effectiveUserInterfaceStyle());
}

void View::drawHierarchy(QPainter& painter, Rect rect, double scale)
{
    Image image = renderImage(scale);
    if (image.isEmpty() || rect.size.isEmpty())
        return;
    painter.drawImage(QRectF(rect.x(), rect.y(), rect.width(), rect.height()), detail::qimage(image));
}

void View::drawHierarchy(GraphicsContext& context, Rect rect)
{
    drawHierarchy(context.painter(), rect, context.scale());
}

std::string View::layoutDescription() const
{
    char address[32];
    // The address distinguishes instances of the same type in layout descriptions.
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return typeName() + ":" + address;
}

} // namespace kit
