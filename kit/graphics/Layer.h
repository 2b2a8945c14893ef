#pragma once

#include "kit/graphics/Animation.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/Path.h"
#include "kit/graphics/RoundedRect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace kit {

class Layer;

// Where a contents image goes in the bounds. `top`...`right` are as seen on screen (the image at its own size
// against that edge, centred along it).
enum class ContentsGravity { resize, resizeAspect, resizeAspectFill, center, top, bottom, left, right };

// What a drawing pass needs to know: the time whose presentation values it shows, the pixel scale, and
// the interface style that resolves dynamic colours. The painter a layer draws into works in points: whoever
// starts the pass scales it by `scale` (pixels per point); blurs and cached pictures are made at the
// painter's actual device scale.
struct RenderContext {
    double time = 0;
    double scale = 1;
    InterfaceStyle style = InterfaceStyle::light;
};

// Draws a layer's own content (a view's text, a shape) after its background and before its sublayers, clipped
// to the bounds (the platform's delegate draws into a backing store of that size).
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;
    virtual void drawLayer(Layer& layer, QPainter& painter, const RenderContext& context) = 0;
};

// A node of the layer tree, what views wrap and what the movie export draws. Model values are what the
// code set; drawing at time t shows the presentation values of the animations at t. A tree is changed and
// drawn by one thread at a time (the main thread, or the export's own thread for its own tree).
class Layer : public std::enable_shared_from_this<Layer> {
public:
    static std::shared_ptr<Layer> make();
    virtual ~Layer();

    // Geometry, as the platform's: frame is derived from bounds, position, anchor point and transform.
    Rect bounds() const { return bounds_; }
    void setBounds(Rect bounds);
    Point position() const { return position_; }
    void setPosition(Point position);
    Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(Point anchor);
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& transform);
    Rect frame() const;
    void setFrame(Rect frame);
    // Sublayers are laid out with the origin at the bottom left (the movie export's geometry); each still
    // draws its own content upright.
    bool isGeometryFlipped() const { return geometryFlipped_; }
    void setGeometryFlipped(bool flipped);

    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);

    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    unsigned maskedCorners() const { return maskedCorners_; }
    void setMaskedCorners(unsigned corners);
    CornerCurve cornerCurve() const { return cornerCurve_; }
    void setCornerCurve(CornerCurve curve);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color color);
    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(Color color);
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius);

    const Image& contents() const { return contents_; }
    void setContents(Image image);
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity gravity);
    // Tints a template `contents` image.
    std::optional<Color> contentsTint() const { return contentsTint_; }
    void setContentsTint(std::optional<Color> tint);

    // The interface style this subtree resolves dynamic colours with; unspecified inherits.
    InterfaceStyle interfaceStyle() const { return interfaceStyle_; }
    void setInterfaceStyle(InterfaceStyle style);

    std::string name;

    // Tree.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, size_t index);
    void removeFromSuperlayer();

    void setDelegate(std::weak_ptr<LayerDelegate> delegate) { delegate_ = std::move(delegate); }
    // Asks for a redraw (the window repaints on its next turn).
    void setNeedsDisplay();
    // Called whenever this layer or one below it changes how it looks (a property, the tree, an animation, a
    // redraw request); the window sets it on its root layer to schedule a repaint.
    void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }

    // Animations: added animations are copied; a begin time of 0 becomes the clock's media time now, and
    // animationBeginTimeAtZero means media time 0. Adding under a key that is in use replaces that animation;
    // an empty key adds one that no key finds. Animations of the same property apply in the order added.
    void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key);
    // The animation running under a key (not to be modified), or null.
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !animations_.empty(); }
    // Removes the animations of this subtree that have ended by `time` (unless they are kept), calling
    // their didStop; returns true while any animation is still running. The window calls it every tick.
    bool updateAnimations(double time);

    // Presentation values at a time: the model value with every animation of the key path applied.
    double presentationOpacity(double time) const;
    Rect presentationBounds(double time) const;
    Point presentationPosition(double time) const;
    AffineTransform presentationTransform(double time) const;
    Image presentationContents(double time) const;
    std::optional<AnimationValue> presentationValue(const std::string& keyPath, double time) const;
    // The model value of a key path (see Animation.h), or none for a key path the layer does not know.
    virtual std::optional<AnimationValue> modelValue(const std::string& keyPath) const;
    // The properties animations drive on this kind of layer; a picture of the layer drawn at two times is the
    // same when the presentation values of all of them are.
    virtual std::span<const std::string_view> animatableProperties() const;

    // Draws this layer and its sublayers into the painter, whose coordinates are this layer's superlayer's, in
    // points (see RenderContext).
    void render(QPainter& painter, const RenderContext& context) const;
    // Draws the layer alone (its bounds at the origin) into an image of its bounds' size.
    Image renderImage(double scale, double time, InterfaceStyle style = InterfaceStyle::light) const;

    // Converts between this layer's coordinates and another's in the same tree (model values); null stands for
    // the coordinates the root layer is placed in.
    Point convertPoint(Point point, const Layer* to) const;
    Rect convertRect(Rect rect, const Layer* to) const;

protected:
    Layer();
    // Subclasses (shape layers) draw their content here, in the layer's coordinates, not clipped to the bounds.
    virtual void drawContent(QPainter& painter, const RenderContext& context) const;
    // How many separate things drawContent paints at a time (they must be grouped for a translucent layer).
    virtual int contentDrawCount(double time) const;
    // What drawContent may cover at a time, in the layer's coordinates; empty when it draws nothing.
    virtual Rect contentDrawBounds(double time) const;
    void layerChanged();

private:
    friend class LayerRenderer;

    struct AttachedAnimation {
        std::string key;
        std::shared_ptr<Animation> animation;
        double startTime; // absolute media time of local time 0
        bool stopped = false; // didStop has run
    };
    // The animated properties at a time.
    struct Presentation {
        Rect bounds;
        Point position;
        Point anchorPoint;
        AffineTransform transform;
        double opacity = 1;
        Color backgroundColor;
        double cornerRadius = 0;
        double borderWidth = 0;
        Color borderColor;
        double shadowOpacity = 0;
        Image contents;

        std::optional<AnimationValue> value(std::string_view property) const;
        void setValue(std::string_view property, const AnimationValue& value);
        // Calls visit(name, field) for each animatable property, in one fixed order.
        template <class Self, class Visit>
        static void visitAnimatable(Self& self, Visit&& visit);
    };
    struct RenderCache;

    Presentation modelPresentation() const;
    Presentation presentation(double time) const;
    template <class Apply>
    void forEachEffect(double time, Apply&& apply) const;
    bool hasEnded(const AttachedAnimation& attached, double time) const;
    void stopAnimation(AttachedAnimation& attached, bool finished);
    // Maps this layer's coordinates to its superlayer's; `flippedSuperlayerBounds` is given when the
    // superlayer lays out its sublayers with y up.
    static AffineTransform placement(const Presentation& geometry, const Rect* flippedSuperlayerBounds);
    AffineTransform modelTransformToRoot() const;

    Rect bounds_;
    Point position_;
    Point anchorPoint_{0.5, 0.5};
    AffineTransform transform_;
    bool geometryFlipped_ = false;
    double opacity_ = 1;
    bool hidden_ = false;
    bool masksToBounds_ = false;
    Color backgroundColor_;
    double cornerRadius_ = 0;
    unsigned maskedCorners_ = allCorners;
    CornerCurve cornerCurve_ = CornerCurve::circular;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    Color shadowColor_ = Color::black();
    double shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    Image contents_;
    ContentsGravity contentsGravity_ = ContentsGravity::resize;
    std::optional<Color> contentsTint_;
    InterfaceStyle interfaceStyle_ = InterfaceStyle::unspecified;

    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::weak_ptr<Layer> superlayer_;
    std::weak_ptr<LayerDelegate> delegate_;
    std::vector<AttachedAnimation> animations_;
    std::function<void()> changeHandler_;
    // Grows with every change to this layer or one below it: a drawing of the subtree kept at one count is
    // still what the subtree looks like while the count stays the same.
    uint64_t changeCount_ = 0;
    mutable std::shared_ptr<RenderCache> renderCache_;
};

} // namespace kit
