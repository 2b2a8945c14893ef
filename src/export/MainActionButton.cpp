/*
 * Gives a button the shared main-action look: accent fill, ends rounded once its height is known,
 * a faint black shadow with no offset, the shrink press effect and an 18-point semibold title.
 */
#include "src/export/MainActionButton.h"

#include "kit/foundation/RunLoop.h"
#include "src/ui/ColorAssets.h"
#include "src/ui/PressEffects.h"

namespace tarvel {

void styleMainActionButton(kit::Button& button, const std::string& title)
{
    button.setBackgroundColor(ColorAssets::accentColor());
    // The height is known only after a layout pass.
    std::weak_ptr<kit::View> weakButton = button.sharedView();
    // Deferred to the main queue so that layout has run before the height is read. The weak
    // reference skips the rounding if the button is gone by then. A button 64 high gets a radius
    // of 32.
    kit::MainQueue::async([weakButton] {
        if (auto shown = weakButton.lock()) {
            shown->layoutIfNeeded();
            shown->setCornerRadius(shown->bounds().height() / 2);
        }
    });
    addShrinkEffect(button);
    button.setAdjustsImageWhenHighlighted(false);
    button.setShadowColor(kit::Color::black());
    button.setShadowOffset({0, 0});
    button.setShadowRadius(6);
    button.setShadowOpacity(0.06);
    button.setTitleFont(kit::Font::systemFont(18, kit::FontWeight::semibold));
    button.setTitle(title);
}

} // namespace tarvel
