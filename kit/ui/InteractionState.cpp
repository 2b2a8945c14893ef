/*
 * Puts each process-wide input service named below back to its starting state in one call, and
 * leaves the alert tint unset.
 */
#include "kit/ui/InteractionState.h"

#include "kit/ui/AlertController.h"
#include "kit/ui/ColorPicker.h"
#include "kit/ui/FeedbackGenerator.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/TouchDispatcher.h"

namespace kit::detail {

void resetInteractionState()
{
    TouchDispatcher::shared().reset();
    forgetFirstResponder();
    Keyboard::reset();
    ColorPicker::reset();
    HapticRecord::clear();
    AlertController::setAppearanceTintColor(std::nullopt);
}

} // namespace kit::detail
