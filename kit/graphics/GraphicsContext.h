#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/RoundedRect.h"
#include "kit/graphics/Text.h"

#include <memory>
#include <string_view>

class QImage;
class QPainter;

namespace kit {

enum class ContextOpacity { transparent, opaque };

// A bitmap drawing context: coordinates in points, origin at the top left, pixels at `scale` per point.
// A transparent context is clear where nothing is drawn; an opaque one starts black. Dynamic colours
// resolve with the context's interface style (light unless set).
class GraphicsContext {
public:
    GraphicsContext(Size size, double scale, ContextOpacity opacity = ContextOpacity::transparent);
    // A transparent context of the picture's own size and scale that starts with the picture drawn in it.
    // It draws straight into pixels of the picture's own: a picture held scaled down is decoded in full
    // for it, so that a phone's largest photo is held once, not twice. Fails when that decoding fails.
    static Result<std::unique_ptr<GraphicsContext>> over(const Image& picture);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    bool isOpaque() const { return opacity_ == ContextOpacity::opaque; }
    int pixelWidth() const;
    int pixelHeight() const;

    InterfaceStyle interfaceStyle() const { return style_; }
    void setInterfaceStyle(InterfaceStyle style) { style_ = style; }

    void fillRect(const Rect& rect, const Color& color);
    void fillRoundedRect(const Rect& rect, double cornerRadius, const Color& color,
                         CornerCurve curve = CornerCurve::circular, unsigned corners = allCorners);
    // Strokes are centred on the outline.
    void strokeRect(const Rect& rect, const Color& color, double lineWidth = 1);
    void strokeRoundedRect(const Rect& rect, double cornerRadius, const Color& color, double lineWidth = 1,
                           CornerCurve curve = CornerCurve::circular);
    void strokeLine(Point from, Point to, const Color& color, double lineWidth = 1);

    // Clips intersect with the current clip until the state is restored.
    void clipToRect(const Rect& rect);
    void clipToRoundedRect(const Rect& rect, double cornerRadius, CornerCurve curve = CornerCurve::circular,
                           unsigned corners = allCorners);

    // Stretched into `rect`; a template image is drawn in `tint`.
    void drawImage(const Image& image, const Rect& rect, double alpha = 1);
    void drawImage(const Image& image, const Rect& rect, const Color& tint, double alpha = 1);
    void drawText(std::string_view text, const Rect& rect, const TextStyle& style);

    void saveState();
    void restoreState();
    void translateBy(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotateBy(double radians);
    // The transform applies first, then the current one (as the platform's concatenation of the CTM).
    void concatenate(const AffineTransform& transform);
    AffineTransform currentTransform() const; // points to points, without the pixel scale
    // The alpha everything drawn afterwards is multiplied by, until the state is restored.
    void setAlpha(double alpha);

    // What has been drawn so far, at the context's scale; the empty image for a context of no pixels.
    Image image() const;
    // The same without a copy of the pixels: the drawing ends, and the context takes no more.
    Image takeImage();

    // For kit's own drawing code; its coordinates are points.
    QPainter& painter();

private:
    GraphicsContext(QImage pixels, double scale);
    void beginPainting();
    struct Backing;
    Size size_;
    double scale_;
    ContextOpacity opacity_;
    InterfaceStyle style_ = InterfaceStyle::light;
    std::unique_ptr<Backing> backing_;
};

} // namespace kit
