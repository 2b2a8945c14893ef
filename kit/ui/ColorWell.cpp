/*
 * Draws a rainbow ring with the selected colour as a disc inside it. On touch-up-inside it asks
 * ColorPicker for a colour, seeded with the current one. The answer comes back through a weak
 * reference, so a well destroyed while the dialog is open is not told. A cancelled dialog leaves
 * the colour unchanged and sends no event.
 */
#include "kit/ui/ColorWell.h"

#include "kit/graphics/QtConversions.h"
#include "kit/ui/ColorPicker.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double ringWidth = 3;
constexpr double ringGap = 2;

QConicalGradient rainbow(QPointF centre)
{
    QConicalGradient gradient(centre, 90);
    // Seven stops, with the last at 1 closing the circle. fmod maps hue 1 back to 0, so both ends
    // of the gradient get the same colour; using 1-hue reverses the direction of travel from the
    // 90-degree start.
    const double hues[] = {0, 1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6, 1};
    for (double hue : hues)
        gradient.setColorAt(hue, QColor::fromHsvF(static_cast<float>(std::fmod(1.0 - hue, 1.0)), 0.85f, 1.0f));
    return gradient;
}

} // namespace

ColorWell::ColorWell() { setFrame({0, 0, 28, 28}); }

void ColorWell::setSelectedColor(std::optional<Color> color)
{
    // With alpha unsupported, every colour is forced opaque, whether it comes from the dialog or
    // is set directly.
    if (color && !supportsAlpha_)
        color = color->withAlphaComponent(1);
    selectedColor_ = color;
    setNeedsDisplay();
}

void ColorWell::sendTouchUpInside()
{
    Control::sendTouchUpInside();
    std::weak_ptr<Responder> weak = weak_from_this();
    ColorPicker::present({selectedColor_, supportsAlpha_, title_}, [weak](std::optional<Color> chosen) {
        if (auto self = weak.lock())
            static_cast<ColorWell&>(*self).colorChosen(chosen);
    });
}

void ColorWell::colorChosen(std::optional<Color> color)
{
    if (!color)
        return;
    // Keeps the well alive while value-changed actions run, since an action may remove it.
    auto keepAlive = sharedControl();
    setSelectedColor(color);
    sendActions(ControlEvent::valueChanged);
}

void ColorWell::draw(QPainter& painter, const RenderContext&) const
{
    Rect b = bounds();
    // The ring is drawn in the largest centred square, so a non-square frame still shows a circle.
    // The swatch sits ringWidth plus ringGap, 5 points, inside the outer edge.
    double side = std::min(b.width(), b.height());
    Rect outer{b.midX() - side / 2, b.midY() - side / 2, side, side};
    QPainterPath ring;
    ring.addEllipse(detail::toQt(outer));
    // Qt's default odd-even fill makes these two nested ellipses fill as a ring.
    ring.addEllipse(detail::toQt(outer.insetBy(ringWidth, ringWidth)));
    painter.save();
    // A highlighted well draws at 60% of the current opacity.
    painter.setOpacity(painter.opacity() * (isHighlighted() ? 0.6 : 1));
    painter.fillPath(ring, rainbow(detail::toQt(outer.center())));
    Rect swatch = outer.insetBy(ringWidth + ringGap, ringWidth + ringGap);
    if (selectedColor_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(detail::toQt(selectedColor_->resolved(effectiveUserInterfaceStyle())));
        painter.drawEllipse(detail::toQt(swatch));
    }
    painter.restore();
}

} // namespace kit
