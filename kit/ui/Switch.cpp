/*
 * Draws an on/off switch as a fixed-size track with a thumb inside it. Every setter stores its
 * value and then calls `updateLooks`, which recomputes the track's frame and colour and the
 * thumb's frame and colour from `on_`, the enabled and highlighted states and the tints. A tap
 * flips the state with an animation and then sends its actions. Highlight and enable changes
 * animate the same redraw.
 */
#include "kit/ui/Switch.h"

namespace kit {

namespace {

// The inset and the thumb size fill the 31-point track height: 2 + 27 + 2 = 31.
constexpr double thumbInset = 2;
constexpr double thumbSize = 27;
// Wider than the thumb, so that while pressed it stretches toward the middle.
constexpr double pressedThumbWidth = 33;
constexpr double toggleDuration = 0.25;

// Light and dark variants of the same colour; the dark one is twice as opaque.
Color offTrackColor() { return Color::dynamic({0.471, 0.471, 0.502, 0.16}, {0.471, 0.471, 0.502, 0.32}); }

} // namespace

Switch::Switch() : track_(std::make_shared<View>()), thumb_(std::make_shared<View>())
{
    setFrame({{0, 0}, size});
    track_->setUserInteractionEnabled(false);
    track_->setCornerRadius(size.height / 2);
    thumb_->setUserInteractionEnabled(false);
    thumb_->setCornerRadius(thumbSize / 2);
    thumb_->setShadowColor(Color::black());
    thumb_->setShadowOpacity(0.2);
    thumb_->setShadowRadius(3);
    thumb_->setShadowOffset({0, 2});
    track_->addSubview(thumb_);
    addSubview(track_);
    updateLooks();
}

// Returning early on no change keeps a repeated call from starting an animation.
void Switch::setOn(bool on, bool animated)
{
    if (on == on_)
        return;
    on_ = on;
    if (animated)
        animate(toggleDuration, 0, allowUserInteraction, [this] { updateLooks(); });
    else
        updateLooks();
}

void Switch::setOnTintColor(std::optional<Color> color)
{
    onTint_ = color;
    updateLooks();
}

void Switch::setThumbTintColor(std::optional<Color> color)
{
    thumbTint_ = color;
    updateLooks();
}

void Switch::layoutSubviews()
{
    Control::layoutSubviews();
    updateLooks();
}

// The track stays at its own size in the middle of the bounds, whatever size the switch is given.
void Switch::updateLooks()
{
    Rect b = bounds();
    track_->setFrame({b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height});
    Color track = on_ ? onTintColor() : offTrackColor();
    // A disabled switch shows its track at half its alpha, whether on or off.
    if (!isEnabled())
        track = track.withAlphaComponent(track.alpha() * 0.5);
    track_->setBackgroundColor(track);
    double width = isHighlighted() ? pressedThumbWidth : thumbSize;
    // With the switch on, x = 51 − 2 − 27 = 22, or 51 − 2 − 33 = 16 while pressed, so the thumb
    // keeps its right edge and grows leftward.
    double x = on_ ? size.width - thumbInset - width : thumbInset;
    thumb_->setFrame({x, thumbInset, width, thumbSize});
    thumb_->setBackgroundColor(thumbTintColor());
}

void Switch::sendTouchUpInside()
{
    // Holds the switch while action targets run, since they may remove it.
    auto keepAlive = sharedControl();
    // The state flips before any action is sent, so handlers read the new `isOn`.
    setOn(!on_, true);
    Control::sendTouchUpInside();
    sendActions(ControlEvent::valueChanged);
}

void Switch::stateDidChange()
{
    // `beginFromCurrentState` lets a press that lands mid-toggle continue from where the thumb is,
    // with no jump.
    animate(0.15, 0, allowUserInteraction | beginFromCurrentState, [this] { updateLooks(); });
}

} // namespace kit
