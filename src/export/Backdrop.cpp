/*
 * Dims or clears a presented sheet's root background and lays it out at once. It also gives the
 * share of the screen's width that a bottom card takes, by device idiom.
 */
#include "src/export/Backdrop.h"

#include "kit/ui/DeviceProfile.h"
#include "kit/ui/View.h"

namespace tarvel {

void darkenBackdrop(kit::ViewController& presented)
{
    presented.view()->setBackgroundColor(kit::Color::black().withAlphaComponent(0.45));
    presented.view()->layoutIfNeeded();
}

void clearBackdrop(kit::ViewController& presented)
{
    presented.view()->setBackgroundColor(kit::Color::clear());
    presented.view()->layoutIfNeeded();
}

void fadeInBackdrop(kit::ViewController& presented)
{
    auto self = presented.sharedController();
    // The captured shared pointer keeps the controller alive through the 0.3 s animation.
    kit::View::animate(0.3, [self] { darkenBackdrop(*self); });
}

double bottomCardWidthFactor()
{
    // For example, on a device that is not a phone, an 800-wide screen gives a 520-wide card.
    return kit::DeviceProfile::current().idiom == kit::UserInterfaceIdiom::phone ? 1.0 : 0.65;
}

} // namespace tarvel
