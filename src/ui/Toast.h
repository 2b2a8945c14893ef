#pragma once

#include "kit/graphics/Color.h"
#include "kit/ui/Button.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>

namespace tarvel {

// A white capsule that slides down from the top of the key window, stays for `displayDuration` seconds
// from the start of its slide-in and slides back up. It belongs to the window, not to the asking screen,
// so it stays when that screen goes. A non-empty `symbolMarker` makes `iconName` a system symbol rather
// than an image asset.
void showToast(kit::ViewController& screen, const std::string& title, const std::string& subtitle,
               const std::string& iconName, const std::string& symbolMarker, double iconSize,
               double displayDuration, kit::Color iconTint, bool interactive);
// The title alone, for three seconds; a tap dismisses it.
void showMessageToast(kit::ViewController& screen, const std::string& title);
void hideToast(const std::shared_ptr<kit::View>& toast, const std::shared_ptr<kit::LayoutConstraint>& topConstraint);
// The toast's tap button was tapped.
void dismissToast(kit::Button& sender);

} // namespace tarvel
