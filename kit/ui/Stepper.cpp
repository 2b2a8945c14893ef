/*
 * Runs a two-half minus/plus control holding a value kept within [minimum, maximum] and changed by
 * a fixed step. Touches map through body and halfAt to a half; canStep gates every change and also
 * decides which glyphs are greyed. step computes the next value, wraps it to the opposite end when
 * wrapping is on, clamps it through setValue and sends valueChanged. The touched half is kept in
 * pressed_ from touch-down until end or cancel and is used only to draw the highlight.
 */
#include "kit/ui/Stepper.h"

#include "kit/graphics/QtConversions.h"
#include "kit/graphics/RoundedRectPath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double bodyCornerRadius = 8;
constexpr double glyphLength = 14;
constexpr double glyphThickness = 2;
constexpr double dividerHeight = 18;

// Each colour is one grey at two alphas for the two interface styles; the pressed fill is more
// opaque than the body.
Color bodyColor() { return Color::dynamic({0.463, 0.463, 0.502, 0.12}, {0.463, 0.463, 0.502, 0.24}); }
Color pressedColor() { return Color::dynamic({0.463, 0.463, 0.502, 0.28}, {0.463, 0.463, 0.502, 0.42}); }

} // namespace

Stepper::Stepper() { setFrame({{0, 0}, size}); }

void Stepper::setValue(double value)
{
    // Clamping comes first, so setting 150 on a 0–100 stepper stores 100; an unchanged result
    // skips the redraw.
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_)
        return;
    value_ = value;
    setNeedsDisplay();
}

void Stepper::setMinimumValue(double minimum)
{
    KIT_ASSERT(minimum <= maximum_, "a stepper's minimum must not exceed its maximum");
    minimum_ = minimum;
    // Pulls the current value into the new range, e.g. 5 becomes 10 when the minimum rises to 10;
    // the extra redraw covers glyph greying, which depends on the range even when the value stays
    // put.
    setValue(value_);
    setNeedsDisplay();
}

void Stepper::setMaximumValue(double maximum)
{
    KIT_ASSERT(maximum >= minimum_, "a stepper's maximum must not be below its minimum");
    maximum_ = maximum;
    setValue(value_);
    setNeedsDisplay();
}

void Stepper::setStepValue(double step)
{
    KIT_ASSERT(step > 0, "a stepper's step must be positive");
    step_ = step;
}

void Stepper::setWraps(bool wraps)
{
    // Wrapping changes canStep, which decides whether an end glyph is drawn greyed.
    wraps_ = wraps;
    setNeedsDisplay();
}

bool Stepper::canStep(Half half) const
{
    if (!isEnabled() || half == Half::none)
        return false;
    if (wraps_)
        return true;
    // Without wrapping a half is live only while the value can still move that way; at value ==
    // maximum the plus half is dead.
    return half == Half::minus ? value_ > minimum_ : value_ < maximum_;
}

void Stepper::step(Half half)
{
    if (!canStep(half))
        return;
    double next = half == Half::minus ? value_ - step_ : value_ + step_;
    // Wrapping jumps to the opposite end instead of clamping: with range 0–10 and step 3, plus
    // from 9 gives 12, which becomes 0, and minus from 1 gives −2, which becomes 10.
    if (wraps_ && next > maximum_)
        next = minimum_;
    else if (wraps_ && next < minimum_)
        next = maximum_;
    // setValue still clamps, so without wrapping, plus from 98 with step 5 ends at 100.
    setValue(next);
    sendActions(ControlEvent::valueChanged);
}

void Stepper::increment() { step(Half::plus); }

void Stepper::decrement() { step(Half::minus); }

Rect Stepper::body() const
{
    Rect b = bounds();
    // The body is always the fixed size centred in the bounds, so a larger frame adds margin
    // around the control rather than stretching it.
    return {b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height};
}

Stepper::Half Stepper::halfAt(Point point) const
{
    Rect r = body();
    // Touches up to touchSlop outside the body still count; the halves split at the body's centre
    // line.
    if (!r.insetBy(-touchSlop, -touchSlop).contains(point))
        return Half::none;
    return point.x < r.midX() ? Half::minus : Half::plus;
}

// The value steps on touch-down, as the platform's stepper does.
bool Stepper::beginTracking(const Touch& touch, const Event*)
{
    pressed_ = halfAt(touch.locationIn(this));
    // A touch on a dead half or outside the body is refused, so nothing is highlighted and no
    // tracking follows.
    if (!canStep(pressed_)) {
        pressed_ = Half::none;
        return false;
    }
    setNeedsDisplay();
    // Keeps a strong reference for the duration of step, so the control outlives any action
    // handler that drops the last other reference to it.
    auto keepAlive = sharedControl();
    step(pressed_);
    return true;
}

bool Stepper::continueTracking(const Touch& touch, const Event*)
{
    Half now = halfAt(touch.locationIn(this)) == pressed_ ? pressed_ : Half::none;
    if (now == Half::none && pressed_ != Half::none)
        setNeedsDisplay();
    return true;
}

void Stepper::endTracking(const Touch*, const Event*)
{
    pressed_ = Half::none;
    setNeedsDisplay();
}

void Stepper::cancelTracking(const Event*)
{
    pressed_ = Half::none;
    setNeedsDisplay();
}

void Stepper::draw(QPainter& painter, const RenderContext&) const
{
    InterfaceStyle style = effectiveUserInterfaceStyle();
    Rect r = body();
    painter.fillPath(detail::roundedRectPath(r, bodyCornerRadius, CornerCurve::continuous),
                     detail::toQt(bodyColor().resolved(style)));
    // The highlight needs both a tracked half and the control's highlighted state.
    if (pressed_ != Half::none && isHighlighted()) {
        Rect half = pressed_ == Half::minus ? Rect{r.x(), r.y(), r.width() / 2, r.height()}
                                            : Rect{r.midX(), r.y(), r.width() / 2, r.height()};
        // Only the outer corners of the pressed half are rounded, so its inner edge meets the
        // divider square.
        unsigned corners = pressed_ == Half::minus ? (minXMinYCorner | minXMaxYCorner) : (maxXMinYCorner | maxXMaxYCorner);
        painter.fillPath(detail::roundedRectPath(half, bodyCornerRadius, CornerCurve::continuous, corners),
                         detail::toQt(pressedColor().resolved(style)));
    }
    painter.fillRect(QRectF(r.midX() - 0.5, r.midY() - dividerHeight / 2, 1, dividerHeight),
                     detail::toQt(Color::separator().resolved(style)));
    auto ink = [&](Half half) {
        return detail::toQt((canStep(half) ? Color::label() : Color::tertiaryLabel()).resolved(style));
    };
    // Glyph centres sit at the quarter and three-quarter points of the body's width.
    double minusX = r.x() + r.width() / 4, plusX = r.x() + r.width() * 3 / 4, y = r.midY();
    painter.fillRect(QRectF(minusX - glyphLength / 2, y - glyphThickness / 2, glyphLength, glyphThickness),
                     ink(Half::minus));
    QColor plusInk = ink(Half::plus);
    painter.fillRect(QRectF(plusX - glyphLength / 2, y - glyphThickness / 2, glyphLength, glyphThickness), plusInk);
    // The vertical bar of the plus is painted as two pieces above and below the horizontal bar, so
    // no area is painted twice, which would darken the overlap where the ink is translucent.
    painter.fillRect(QRectF(plusX - glyphThickness / 2, y - glyphLength / 2, glyphThickness, glyphLength / 2 - glyphThickness / 2),
                     plusInk);
    painter.fillRect(QRectF(plusX - glyphThickness / 2, y + glyphThickness / 2, glyphThickness, glyphLength / 2 - glyphThickness / 2),
                     plusInk);
}

} // namespace kit
