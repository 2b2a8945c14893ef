#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/Layer.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/LayoutGuide.h"
#include "kit/ui/LayoutItem.h"
#include "kit/ui/Responder.h"
#include "kit/ui/TraitCollection.h"
#include "kit/ui/ViewAnimation.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace kit {

class GestureRecognizer;
class GraphicsContext;

enum AutoresizingMask : unsigned {
    autoresizingNone = 0,
    flexibleLeftMargin = 1,
    flexibleWidth = 2,
    flexibleRightMargin = 4,
    flexibleTopMargin = 8,
    flexibleHeight = 16,
    flexibleBottomMargin = 32,
};

enum class ContentMode { scaleToFill, scaleAspectFit, scaleAspectFill, redraw, center, top, bottom, left, right };

// A rectangle on screen: geometry, looks, a place in the view tree and in auto layout. Its geometry and
// looks live in its layer; the view draws its own content as the layer's content. Views are always made
// with std::make_shared; a superview owns its subviews.
class View : public Responder, public LayoutItem {
public:
    View();
    explicit View(Rect frame);
    ~View() override;

    std::shared_ptr<View> sharedView() { return std::static_pointer_cast<View>(shared_from_this()); }

    // Geometry.
    Rect frame() const;
    void setFrame(Rect frame);
    Rect bounds() const;
    void setBounds(Rect bounds);
    Point center() const;
    void setCenter(Point center);
    AffineTransform transform() const;
    void setTransform(const AffineTransform& transform);

    // Looks.
    double alpha() const;
    void setAlpha(double alpha);
    bool isHidden() const;
    void setHidden(bool hidden);
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color);
    // The nearest tint set on this view or an ancestor; system blue when none is.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    virtual void tintColorDidChange() {}
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    // True while a view animation without `allowUserInteraction` runs on this view: new touches pass it by.
    bool isInteractionBlockedByAnimation() const;
    void blockInteractionUntil(double mediaTime) { interactionBlockedUntil_ = std::max(interactionBlockedUntil_, mediaTime); }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    ContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(ContentMode mode) { contentMode_ = mode; }

    // The seven layer properties screens set on any view.
    std::optional<Color> shadowColor() const;
    void setShadowColor(std::optional<Color> color);
    double shadowOpacity() const;
    void setShadowOpacity(double opacity);
    Point shadowOffset() const;
    void setShadowOffset(Point offset);
    double shadowRadius() const;
    void setShadowRadius(double radius);
    double cornerRadius() const;
    void setCornerRadius(double radius);
    double borderWidth() const;
    void setBorderWidth(double width);
    std::optional<Color> borderColor() const;
    void setBorderColor(std::optional<Color> color);

    Layer& layer() const { return *layer_; }
    const std::shared_ptr<Layer>& sharedLayer() const { return layer_; }

    // Interface style: an override on this view, else the superview's, else the window's.
    InterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
    void setOverrideUserInterfaceStyle(InterfaceStyle style);
    InterfaceStyle effectiveUserInterfaceStyle() const;
    TraitCollection traitCollection() const;
    virtual void traitCollectionDidChange(const TraitCollection& previous) { (void)previous; }

    // The tree.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<View> superview() const;
    View* superviewPointer() const { return superview_; }
    Window* window() const { return window_; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, size_t index);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviews(size_t first, size_t second);
    void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);

    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }

    // The view controller whose root view this is.
    ViewController* viewController() const { return viewController_; }
    void setViewController(ViewController* controller) { viewController_ = controller; }

    // Responder chain and touches (hit testing decides who gets them).
    Responder* nextResponder() const override;
    virtual View* hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;

    // Gesture recognizers see the touches of this view and of its subviews before the views do.
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    // Makes the first responder inside this view (the view included) resign; `force`: without asking it.
    // Returns whether none is left.
    bool endEditing(bool force);

    // Coordinates.
    Point convertPointTo(Point point, const View* view) const;   // nullptr: the window
    Point convertPointFrom(Point point, const View* view) const; // nullptr: the window
    Rect convertRectTo(Rect rect, const View* view) const;
    Rect convertRectFrom(Rect rect, const View* view) const;

    // Layout passes.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    // Places the subviews; the default applies what auto layout solved. Overrides may set frames by hand.
    virtual void layoutSubviews();
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Auto layout.
    virtual Size intrinsicContentSize() const { return {noIntrinsicMetric, noIntrinsicMetric}; }
    void invalidateIntrinsicContentSize();
    double contentHuggingPriority(LayoutAxis axis) const;
    void setContentHuggingPriority(double priority, LayoutAxis axis);
    double contentCompressionResistancePriority(LayoutAxis axis) const;
    void setContentCompressionResistancePriority(double priority, LayoutAxis axis);
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }

    // The constraints this view holds (those whose nearest common ancestor it is).
    const ConstraintList& constraints() const { return constraints_; }
    void addConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void addConstraints(const ConstraintList& constraints);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraints(const ConstraintList& constraints);

    const std::vector<std::shared_ptr<LayoutGuide>>& layoutGuides() const { return layoutGuides_; }
    void addLayoutGuide(std::shared_ptr<LayoutGuide> guide);
    void removeLayoutGuide(const LayoutGuide* guide);

    // The part of the view that neither bars nor the device's rounded corners cover.
    EdgeInsets safeAreaInsets() const { return safeAreaInsets_; }
    LayoutGuide& safeAreaLayoutGuide();
    virtual void safeAreaInsetsDidChange() {}

    // Drawing. A view draws its own content here, after its background and before its subviews.
    virtual void draw(QPainter& painter, const RenderContext& context) const;
    void setNeedsDisplay();
    // The view and its subviews as an image of its bounds at a scale, showing the presentation values of
    // now, after a pending layout pass. An empty view gives the empty image.
    Image renderImage(double scale);
    // The same picture drawn into a rect of a painter whose coordinates are points, or of a bitmap context
    // (at the context's scale).
    void drawHierarchy(QPainter& painter, Rect rect, double scale);
    void drawHierarchy(GraphicsContext& context, Rect rect);

    // Animation (see ViewAnimation.h for the options).
    static void animate(double duration, std::function<void()> animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, AnimationOptions options, std::function<void()> animations,
                        std::function<void(bool finished)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& actions);
    // Runs `animations` and shows the change as the given transition (a cross dissolve) over `view`.
    static void transition(View& view, double duration, AnimationOptions options, std::function<void()> animations,
                           std::function<void(bool finished)> completion = {});

    // LayoutItem.
    View* asView() override { return this; }
    const View* asView() const override { return this; }
    View* layoutContainer() const override { return superview_; }
    std::string layoutDescription() const override;
    virtual std::string typeName() const { return "View"; }

protected:
    // Told when an arranged-style property of a subview changes (stack views follow them).
    virtual void subviewHiddenDidChange(View& subview) { (void)subview; }
    virtual void subviewIntrinsicContentSizeDidChange(View& subview) { (void)subview; }
    // Applies the engine's frames to the subviews placed by constraints.
    void applyEngineFrames();

private:
    friend class Window;
    friend class LayoutEngine;
    friend class ViewLayer;

    void setBoundsAndCenter(Rect bounds, Point center);
    void geometryChanged(Size oldSize);
    void autoresizeSubviews(Size oldSize);
    void attachSubview(std::shared_ptr<View> view, size_t index);
    void detachFromSuperview();
    void moveToWindow(Window* window);
    void markSubtreeDirty();
    void propagateTintChange();
    void propagateTraitChange(const TraitCollection& previous);
    void removeConstraintsCrossing(const View& subtree);
    void updateSafeArea();
    void layoutSubtree();
    Rect engineFrame() const;

    std::shared_ptr<Layer> layer_;
    View* superview_ = nullptr;
    Window* window_ = nullptr;
    ViewController* viewController_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;

    std::optional<Color> backgroundColor_;
    std::optional<Color> tintColor_;
    InterfaceStyle overrideStyle_ = InterfaceStyle::unspecified;
    bool userInteractionEnabled_ = true;
    double interactionBlockedUntil_ = 0;
    int tag_ = 0;
    ContentMode contentMode_ = ContentMode::scaleToFill;

    bool needsLayout_ = true;
    bool descendantNeedsLayout_ = true;
    bool translatesAutoresizing_ = true;
    unsigned autoresizingMask_ = autoresizingNone;
    double hugging_[2] = {LayoutPriority::defaultLow, LayoutPriority::defaultLow};
    double compression_[2] = {LayoutPriority::defaultHigh, LayoutPriority::defaultHigh};
    ConstraintList constraints_;
    std::vector<std::shared_ptr<LayoutGuide>> layoutGuides_;
    std::shared_ptr<LayoutGuide> safeAreaGuide_;
    EdgeInsets safeAreaInsets_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
};

// Makes a view of type T and returns it typed.
template <class T, class... Args>
std::shared_ptr<T> makeView(Args&&... args)
{
    return std::make_shared<T>(std::forward<Args>(args)...);
}

} // namespace kit
