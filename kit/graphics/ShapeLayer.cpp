/*
 * Implements a layer that fills and strokes a Path. Each setter calls layerChanged only when the
 * stored value differs. strokeStart and strokeEnd are animatable fractions, listed in a table of
 * member pointers that modelValue and animatableProperties both read. drawContent fills the whole
 * path, then strokes only the part between the presented start and end fractions, turning cap,
 * join, miter limit and dashes into a QPen.
 */
#include "kit/graphics/ShapeLayer.h"

#include "kit/graphics/QtConversions.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace kit {

namespace {

template <class T>
bool assign(T& field, T value)
{
    // An equal value leaves the field alone and returns false, so no change is signalled.
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

Qt::PenCapStyle qtCap(LineCap cap)
{
    switch (cap) {
    case LineCap::butt:
        return Qt::FlatCap;
    case LineCap::round:
        return Qt::RoundCap;
    case LineCap::square:
        return Qt::SquareCap;
    }
    // Reached only for a value outside the enum's listed cases.
    return Qt::FlatCap;
}

Qt::PenJoinStyle qtJoin(LineJoin join)
{
    switch (join) {
    case LineJoin::miter:
        return Qt::MiterJoin;
    case LineJoin::round:
        return Qt::RoundJoin;
    case LineJoin::bevel:
        return Qt::BevelJoin;
    }
    return Qt::MiterJoin;
}

double number(const std::optional<AnimationValue>& value, double fallback)
{
    // An absent value, or one that holds no double, gives the fallback.
    const double* n = value ? std::get_if<double>(&*value) : nullptr;
    return n ? *n : fallback;
}

} // namespace

std::shared_ptr<ShapeLayer> ShapeLayer::make() { return std::shared_ptr<ShapeLayer>(new ShapeLayer()); }

void ShapeLayer::setPath(Path path)
{
    if (assign(path_, std::move(path)))
        layerChanged();
}

#define KIT_SHAPE_SETTER(Name, Type, field) \
    void ShapeLayer::Name(Type value)       \
    {                                       \
        if (assign(field, std::move(value))) \
            layerChanged();                 \
    }

KIT_SHAPE_SETTER(setFillColor, Color, fillColor_)
KIT_SHAPE_SETTER(setStrokeColor, Color, strokeColor_)
KIT_SHAPE_SETTER(setLineWidth, double, lineWidth_)
KIT_SHAPE_SETTER(setLineCap, LineCap, lineCap_)
KIT_SHAPE_SETTER(setLineJoin, LineJoin, lineJoin_)
KIT_SHAPE_SETTER(setMiterLimit, double, miterLimit_)
KIT_SHAPE_SETTER(setLineDashPattern, std::vector<double>, lineDashPattern_)
KIT_SHAPE_SETTER(setLineDashPhase, double, lineDashPhase_)
KIT_SHAPE_SETTER(setStrokeStart, double, strokeStart_)
KIT_SHAPE_SETTER(setStrokeEnd, double, strokeEnd_)

#undef KIT_SHAPE_SETTER

const ShapeLayer::AnimatableFraction ShapeLayer::animatableFractions[] = {
    {"strokeStart", &ShapeLayer::strokeStart_},
    {"strokeEnd", &ShapeLayer::strokeEnd_},
};

std::optional<AnimationValue> ShapeLayer::modelValue(const std::string& keyPath) const
{
    for (const auto& fraction : animatableFractions)
        if (keyPath == fraction.name)
            return this->*fraction.field;
    return Layer::modelValue(keyPath);
}

std::span<const std::string_view> ShapeLayer::animatableProperties() const
{
    auto layerProperties = Layer::animatableProperties();
    // Built on the first call only, from the base layer's properties followed by the fraction
    // names.
    static const auto* names = [&] { // never destroyed, as the layer's own
        auto* all = new std::vector<std::string_view>(layerProperties.begin(), layerProperties.end());
        for (const auto& fraction : animatableFractions)
            all->push_back(fraction.name);
        return all;
    }();
    return *names;
}

bool ShapeLayer::fills() const
{
    // A colour that is visible in either the light or the dark appearance counts, so a fill hidden
    // in one style still draws in the other.
    return !path_.isEmpty() && (fillColor_.light().alpha > 0 || fillColor_.dark().alpha > 0);
}

bool ShapeLayer::strokes() const
{
    return !path_.isEmpty() && lineWidth_ > 0 && (strokeColor_.light().alpha > 0 || strokeColor_.dark().alpha > 0);
}

// 0, 1 or 2 draws: a fill and a stroke are counted separately.
int ShapeLayer::contentDrawCount(double) const { return (fills() ? 1 : 0) + (strokes() ? 1 : 0); }

Rect ShapeLayer::contentDrawBounds(double) const
{
    if (!fills() && !strokes())
        return {};
    Rect box = path_.boundingBox();
    // Miter joins can reach beyond half the line width; the limit bounds how far.
    double reach = strokes() ? lineWidth_ / 2 * std::max(1.0, lineJoin_ == LineJoin::miter ? miterLimit_ : 1.5) : 0;
    return box.insetBy(-reach - 1, -reach - 1);
}

void ShapeLayer::drawContent(QPainter& painter, const RenderContext& context) const
{
    if (fills())
        painter.fillPath(path_.qpainterPath(), detail::toQt(fillColor_.resolved(context.style)));
    if (!strokes())
        return;
    // During an animation, the presented value at the context's time replaces the stored fraction.
    double start = number(presentationValue("strokeStart", context.time), strokeStart_);
    double end = number(presentationValue("strokeEnd", context.time), strokeEnd_);
    Path stroked = path_.trimmed(start, end);
    if (stroked.isEmpty())
        return;
    QPen pen(detail::toQt(strokeColor_.resolved(context.style)), lineWidth_, Qt::SolidLine, qtCap(lineCap_),
             qtJoin(lineJoin_));
    pen.setMiterLimit(miterLimit_ / 2); // Qt measures the limit in half line widths
    if (!lineDashPattern_.empty()) {
        // Qt measures dashes in line widths and needs an even count, as a repeated odd pattern is.
        QList<qreal> dashes;
        // An odd pattern is appended twice, so {3, 1, 2} becomes {3, 1, 2, 3, 1, 2}. Negative
        // lengths become 0, and at width 2 each length is halved.
        for (int repeat = 0; repeat < (lineDashPattern_.size() % 2 ? 2 : 1); ++repeat)
            for (double length : lineDashPattern_)
                dashes.append(std::max(length, 0.0) / lineWidth_);
        pen.setDashPattern(dashes);
        // The phase in points is likewise converted into line widths.
        pen.setDashOffset(lineDashPhase_ / lineWidth_);
    }
    painter.strokePath(stroked.qpainterPath(), pen);
}

} // namespace kit
