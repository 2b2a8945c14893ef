#pragma once

#include "kit/ui/Forward.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>

namespace kit {

// How a presented controller is shown, once the automatic style is resolved for the device: a sheet on
// the phone and the pad, a centred form on the desktop, the alert card for alerts.
enum class ResolvedPresentation { pageSheet, formSheet, fullScreen, overFullScreen, alert };

namespace detail {

// Presenting from a controller presents from the root of its parents, in its window. A root that already
// presents another controller presents nothing.
void presentViewController(ViewController& presenter, std::shared_ptr<ViewController> presented, bool animated,
                           std::function<void()> completion);
// Dismisses what the controller presents, or, when it presents nothing, the presentation it is part of;
// every controller presented above goes too. The completion runs once the dismissal has finished.
void dismissViewController(ViewController& controller, bool animated, std::function<void()> completion);
// Dismisses the presentation the controller (or a parent of it) is part of, with every controller
// presented above it; without one, only runs the completion.
void dismissPresentationContaining(ViewController& controller, bool animated, std::function<void()> completion);

// What the user asks for by pulling a sheet down far enough (or with the desktop's Escape): the
// presentation that `presented` heads is dismissed, animated, unless it is modal in presentation (or, for
// a navigation stack, the screen on its top is). Returns whether it goes.
bool dismissAtUsersRequest(ViewController& presented);

ResolvedPresentation resolvedPresentation(const ViewController& presented);
// Whether the controller (or a parent of it) is on screen as a sheet or form.
bool isPresentedAsSheet(const ViewController& controller);

} // namespace detail

} // namespace kit
