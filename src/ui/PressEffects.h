#pragma once

#include "kit/ui/Button.h"

namespace tarvel {

// How a button answers a press: it shrinks and fades a little, or its background turns a darker grey.
// On release inside a soft haptic tap is given before it springs back. The effect runs beside the
// button's own action and never replaces it; the button is the only thing it touches.
using PressSelector = void (*)(kit::Button& button);

void addShrinkEffect(kit::Button& button);
void addPressEffect(kit::Button& button);
// Installs the three for touch down; touch up inside; drag exit, drag outside and cancel.
void addPressTargets(kit::Button& button, PressSelector down, PressSelector tapped, PressSelector reset);
// The soft haptic (where the system has it), then `reset` on the button.
void tapFeedback(kit::Button& button, PressSelector reset);

// The shrink variant.
void continueButtonDownShrink(kit::Button& button);
void continueButtonTappedShrink(kit::Button& button);
void resetButtonShrink(kit::Button& button);

// The grey variant; its resting background is always systemGray6.
void continueButtonDown(kit::Button& button);
void continueButtonTapped(kit::Button& button);
void resetButton(kit::Button& button);

} // namespace tarvel
