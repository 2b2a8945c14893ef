#pragma once

#include "kit/graphics/Color.h"
#include "kit/ui/Button.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>

namespace tarvel {

// Where a toast's icon comes from: `iconName` names an image asset or a system symbol.
enum class ToastIconSource { asset, systemSymbol };

// What a toast shows and how long; what a caller leaves out is what a plain message toast has.
struct ToastContent {
    std::string title;
    std::string subtitle;                            // empty: no subtitle
    std::string iconName;                            // empty: no icon
    ToastIconSource iconSource = ToastIconSource::asset;
    double iconSize = 28;                            // the icon's side in points
    double displayDuration = 3;                      // seconds from the start of the slide-in to the slide-out
    kit::Color iconTint = kit::Color::black();
    bool interactive = true;                         // whether a tap dismisses it
};

// A white capsule that slides down from the top of the key window, stays for its `displayDuration` from
// the start of its slide-in and slides back up. It belongs to the window, not to the asking screen, so it
// stays when that screen goes.
void showToast(kit::ViewController& screen, const ToastContent& content);
// The title alone, for three seconds; a tap dismisses it.
void showMessageToast(kit::ViewController& screen, const std::string& title);
void hideToast(const std::shared_ptr<kit::View>& toast, const std::shared_ptr<kit::LayoutConstraint>& topConstraint);
// The toast's tap button was tapped.
void dismissToast(kit::Button& sender);

} // namespace tarvel
