/*
 * Holds a partial blur: on joining a superview the view fills its bounds and pauses an animator
 * near the start of adding the blur; the destructor stops that animator.
 */
#include "src/ui/BlurEffectView.h"

namespace tarvel {

BlurEffectView::BlurEffectView(std::optional<kit::BlurEffect> effect)
    : kit::VisualEffectView(effect), animator_(kit::PropertyAnimator::make(1, kit::AnimationCurve::linear))
{
}

BlurEffectView::~BlurEffectView() { animator_->stopAnimation(true); }

void BlurEffectView::didMoveToSuperview()
{
    kit::VisualEffectView::didMoveToSuperview();
    auto superview = this->superview();
    if (!superview)
        return;
    setBackgroundColor(kit::Color::clear());
    setFrame(superview->bounds());
    applyPartialBlur();
}

void BlurEffectView::applyPartialBlur()
{
    // Stops any earlier animation and starts from no effect, so each call rebuilds the same paused
    // state.
    animator_->stopAnimation(true);
    setEffect(std::nullopt);
    std::weak_ptr<kit::View> weakSelf = sharedView();
    // Captured weakly so the animator's block does not keep the view alive.
    animator_->addAnimations([weakSelf] {
        if (auto self = std::static_pointer_cast<BlurEffectView>(weakSelf.lock()))
            self->setEffect(kit::BlurEffect{kit::BlurEffect::Style::systemUltraThinMaterialLight});
    });
    animator_->setFractionComplete(0.01);
}

} // namespace tarvel
