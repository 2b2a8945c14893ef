#pragma once

// Process-wide state of input: the touch, the first responder, the keyboard, the shown menu, the colour
// dialog and the haptics record. The harness clears it around each test.

namespace kit::detail {

void forgetFirstResponder();
void resetInteractionState();

} // namespace kit::detail
