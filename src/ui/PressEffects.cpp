/*
 * Gives buttons a press animation without touching what they do. addPressTargets binds three plain
 * functions to touch down, release inside, and the ways a touch can end elsewhere. Each function
 * animates only the button it is given. Two variants share this wiring: one shrinks and fades the
 * button, the other greys its background. Both release handlers go through tapFeedback, which
 * plays the haptic where givesTapHaptic allows it and then runs that variant's reset.
 */
#include "src/ui/PressEffects.h"

#include "kit/ui/DeviceProfile.h"
#include "kit/ui/FeedbackGenerator.h"

namespace tarvel {

namespace {

// Seconds for every press and reset animation in both variants.
constexpr double pressDuration = 0.2;

// The button is its own target: the action reaches it as the sender and holds nothing.
std::function<void(kit::Control&)> sendTo(PressSelector selector)
{
    // Only a Button sender reaches the selector; an action fired by any other control does
    // nothing.
    return [selector](kit::Control& sender) {
        if (auto* button = dynamic_cast<kit::Button*>(&sender))
            selector(*button);
    };
}

bool givesTapHaptic()
{
    const auto& device = kit::DeviceProfile::current();
    // The haptic needs system version 17 or later and is left out on the vision idiom.
    return device.systemVersionAtLeast(17) && device.idiom != kit::UserInterfaceIdiom::vision;
}

} // namespace

void addShrinkEffect(kit::Button& button)
{
    addPressTargets(button, continueButtonDownShrink, continueButtonTappedShrink, resetButtonShrink);
}

void addPressEffect(kit::Button& button)
{
    addPressTargets(button, continueButtonDown, continueButtonTapped, resetButton);
}

void addPressTargets(kit::Button& button, PressSelector down, PressSelector tapped, PressSelector reset)
{
    // Turned off so the button does not dim its own image on top of the animated effect.
    button.setAdjustsImageWhenHighlighted(false);
    button.addAction(sendTo(down), kit::ControlEvent::touchDown);
    button.addAction(sendTo(tapped), kit::ControlEvent::touchUpInside);
    // One reset answers drag exit, drag outside and cancel, so a touch that ends any way but a
    // release inside still undoes the pressed look.
    button.addAction(sendTo(reset), kit::ControlEvent::touchDragExit);
    button.addAction(sendTo(reset), kit::ControlEvent::touchDragOutside);
    button.addAction(sendTo(reset), kit::ControlEvent::touchCancel);
}

void tapFeedback(kit::Button& button, PressSelector reset)
{
    if (givesTapHaptic()) {
        kit::ImpactFeedbackGenerator generator(kit::ImpactFeedbackGenerator::Style::soft);
        generator.impactOccurred();
    }
    reset(button);
}

void continueButtonDownShrink(kit::Button& button)
{
    // The shared pointer keeps the button alive until the animation block has run.
    auto shared = button.sharedView();
    kit::View::animate(pressDuration, [shared] {
        shared->setTransform(kit::AffineTransform::scale(0.95, 0.95));
        shared->setAlpha(0.8);
    });
}

void continueButtonTappedShrink(kit::Button& button) { tapFeedback(button, resetButtonShrink); }

void resetButtonShrink(kit::Button& button)
{
    auto shared = button.sharedView();
    kit::View::animate(pressDuration, [shared] {
        shared->setTransform(kit::AffineTransform::identity());
        shared->setAlpha(1);
    });
}

void continueButtonDown(kit::Button& button)
{
    auto shared = button.sharedView();
    // No delay; allowing user interaction keeps the button taking touches while the grey fades in.
    kit::View::animate(pressDuration, 0, kit::allowUserInteraction,
                       [shared] { shared->setBackgroundColor(kit::Color::systemGray4()); });
}

void continueButtonTapped(kit::Button& button) { tapFeedback(button, resetButton); }

void resetButton(kit::Button& button)
{
    auto shared = button.sharedView();
    kit::View::animate(pressDuration, 0, kit::allowUserInteraction,
                       [shared] { shared->setBackgroundColor(kit::Color::systemGray6()); });
}

} // namespace tarvel
