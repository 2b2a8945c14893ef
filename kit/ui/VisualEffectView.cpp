/*
 * Draws a blurred, tinted copy of what lies behind the view. The blur radius and tint come from
 * the effect's style and the light or dark interface. A strength from 0 to 1 scales both, and
 * setEffect animates it inside an animation transaction, so an effect can fade in or out. Subviews
 * go into contentView, which is kept at the view's bounds.
 */
#include "kit/ui/VisualEffectView.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {

namespace {

// The blur radius in points and the tint that a material lays over it at full strength.
struct Material {
    double blurRadius;
    Rgba tint;
};

// Styles without a case of their own, systemMaterial among them, get radius 20 and the tint for
// the current interface style.
Material materialFor(BlurEffect::Style style, InterfaceStyle interfaceStyle)
{
    bool dark = interfaceStyle == InterfaceStyle::dark;
    switch (style) {
    case BlurEffect::Style::systemUltraThinMaterialLight: return {10, {1, 1, 1, 0.2}};
    case BlurEffect::Style::systemUltraThinMaterialDark: return {10, {0, 0, 0, 0.3}};
    case BlurEffect::Style::systemUltraThinMaterial: return {10, dark ? Rgba{0, 0, 0, 0.3} : Rgba{1, 1, 1, 0.2}};
    case BlurEffect::Style::systemThinMaterial: return {15, dark ? Rgba{0, 0, 0, 0.45} : Rgba{1, 1, 1, 0.35}};
    case BlurEffect::Style::light: return {15, {1, 1, 1, 0.3}};
    case BlurEffect::Style::dark: return {15, {0, 0, 0, 0.5}};
    case BlurEffect::Style::systemMaterial: break;
    }
    return {20, dark ? Rgba{0, 0, 0, 0.6} : Rgba{1, 1, 1, 0.5}};
}

// One box-blur pass along rows (or columns) of premultiplied pixels.
void boxBlurPass(QImage& image, int radius, bool horizontal)
{
    int width = image.width(), height = image.height();
    int lines = horizontal ? height : width, length = horizontal ? width : height;
    std::vector<uint32_t> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> uint32_t& {
            int x = horizontal ? i : l, y = horizontal ? l : i;
            return reinterpret_cast<uint32_t*>(image.scanLine(y))[x];
        };
        // The line is copied first, so every average reads original pixels rather than ones
        // already blurred on this line.
        for (int i = 0; i < length; ++i)
            line[static_cast<size_t>(i)] = pixel(i);
        for (int i = 0; i < length; ++i) {
            uint32_t sum[4] = {0, 0, 0, 0};
            int count = 0;
            // The window is clipped at the line's ends, so count shrinks there. With radius 2,
            // pixel 0 averages pixels 0 to 2, a count of 3.
            for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k, ++count) {
                uint32_t p = line[static_cast<size_t>(k)];
                // Each of the four bytes of a pixel is averaged on its own.
                for (int c = 0; c < 4; ++c)
                    sum[c] += (p >> (8 * c)) & 0xff;
            }
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c)
                out |= (sum[c] / static_cast<uint32_t>(count)) << (8 * c);
            pixel(i) = out;
        }
    }
}

} // namespace

VisualEffectView::VisualEffectView(std::optional<BlurEffect> effect) : contentView_(std::make_shared<View>())
{
    addSubview(contentView_);
    setEffect(effect);
}

void VisualEffectView::setEffect(std::optional<BlurEffect> effect)
{
    effect_ = effect;
    // The last non-null effect is kept, so fading out still draws its style.
    if (effect)
        shownEffect_ = *effect;
    double from = strength_, to = effect ? 1.0 : 0.0;
    auto* transaction = detail::AnimationTransaction::current();
    auto weak = weak_from_this();
    // Without a transaction, or when the view is not held by a shared_ptr, the strength jumps
    // straight to its end value.
    if (!transaction || weak.expired()) {
        strength_ = to;
        setNeedsDisplay();
        return;
    }
    // The closure holds the view weakly, so the animation does not keep it alive.
    transaction->animateCustom([weak, from, to](double progress) {
        if (auto self = weak.lock()) {
            auto& view = static_cast<VisualEffectView&>(*self);
            view.strength_ = from + (to - from) * progress;
            view.setNeedsDisplay();
        }
    });
}

void VisualEffectView::layoutSubviews()
{
    View::layoutSubviews();
    // The content view always fills the bounds.
    contentView_->setFrame(bounds());
}

// Reads back what was drawn behind the view in the picture being made, blurs it and tints it.
void VisualEffectView::draw(QPainter& painter, const RenderContext& context) const
{
    if (strength_ <= 0)
        return;
    Material material = materialFor(shownEffect_.style, effectiveUserInterfaceStyle());
    // Reading back needs a QImage target. Other devices, or a radius under 1, get only the tint.
    auto* target = dynamic_cast<QImage*>(painter.device());
    QRectF local(0, 0, bounds().width(), bounds().height());
    double radius = material.blurRadius * strength_ * context.scale;
    if (target && radius >= 1) {
        // The area is the view's rect in device pixels, clipped to the image.
        QRect area = painter.combinedTransform().mapRect(local).toAlignedRect().intersected(target->rect());
        if (!area.isEmpty()) {
            QImage behind = target->copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // Three horizontal and vertical box passes, each with a third of the radius. Radius 20
            // at strength 1 and scale 2 gives 40, so r is 13.
            int r = static_cast<int>(std::lround(radius / 3));
            for (int pass = 0; pass < 3 && r > 0; ++pass) {
                boxBlurPass(behind, r, true);
                boxBlurPass(behind, r, false);
            }
            painter.save();
            painter.resetTransform();
            // Source mode replaces the pixels behind with their blurred copy rather than blending
            // over them.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setClipRect(area, Qt::IntersectClip);
            painter.drawImage(area.topLeft(), behind);
            painter.restore();
        }
    }
    Rgba tint = material.tint;
    // The tint's alpha scales with strength: systemMaterial's light tint of 0.5 at strength 0.5
    // fills at 0.25.
    painter.fillRect(local, QColor::fromRgbF(static_cast<float>(tint.red), static_cast<float>(tint.green),
                                             static_cast<float>(tint.blue),
                                             static_cast<float>(tint.alpha * strength_)));
}

} // namespace kit
