#pragma once

#include "kit/graphics/Layer.h"
#include "kit/graphics/Path.h"

#include <vector>

namespace kit {

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

// A layer that fills and strokes a path (in its own coordinates; the path may reach beyond the bounds).
// "strokeStart" and "strokeEnd" animate which part of the path's length is stroked.
class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> make();

    const Path& path() const { return path_; }
    void setPath(Path path);
    Color fillColor() const { return fillColor_; }
    void setFillColor(Color color);
    Color strokeColor() const { return strokeColor_; }
    void setStrokeColor(Color color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    LineCap lineCap() const { return lineCap_; }
    void setLineCap(LineCap cap);
    LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(LineJoin join);
    double miterLimit() const { return miterLimit_; }
    void setMiterLimit(double limit);
    // Alternating painted and unpainted lengths in points; empty for a solid line.
    const std::vector<double>& lineDashPattern() const { return lineDashPattern_; }
    void setLineDashPattern(std::vector<double> pattern);
    double lineDashPhase() const { return lineDashPhase_; }
    void setLineDashPhase(double phase);
    // Fractions of the path's length between which it is stroked; the fill is always the whole path.
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double fraction);
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double fraction);

    std::optional<AnimationValue> modelValue(const std::string& keyPath) const override;
    // A layer's properties and the stroke fractions.
    std::span<const std::string_view> animatableProperties() const override;

protected:
    ShapeLayer() = default;
    void drawContent(QPainter& painter, const RenderContext& context) const override;
    int contentDrawCount(double time) const override;
    Rect contentDrawBounds(double time) const override;

private:
    struct AnimatableFraction {
        std::string_view name;
        double ShapeLayer::*field;
    };
    static const AnimatableFraction animatableFractions[2];

    bool fills() const;
    bool strokes() const;

    Path path_;
    Color fillColor_ = Color::black();
    Color strokeColor_;
    double lineWidth_ = 1;
    LineCap lineCap_ = LineCap::butt;
    LineJoin lineJoin_ = LineJoin::miter;
    double miterLimit_ = 10;
    std::vector<double> lineDashPattern_;
    double lineDashPhase_ = 0;
    double strokeStart_ = 0;
    double strokeEnd_ = 1;
};

} // namespace kit
