#pragma once

#include "kit/ui/PropertyAnimator.h"
#include "kit/ui/VisualEffectView.h"

#include <memory>
#include <optional>

namespace tarvel {

// Lays a faint blur over its superview: it takes the superview's bounds and shows an ultra-thin light
// blur at one hundredth of its strength, held there by a paused animator for as long as it lives.
class BlurEffectView : public kit::VisualEffectView {
public:
    explicit BlurEffectView(std::optional<kit::BlurEffect> effect = std::nullopt);
    ~BlurEffectView() override;

    void didMoveToSuperview() override;
    void applyPartialBlur();

    const std::shared_ptr<kit::PropertyAnimator>& animator() const { return animator_; }
    std::string typeName() const override { return "BlurEffectView"; }

private:
    std::shared_ptr<kit::PropertyAnimator> animator_;
};

} // namespace tarvel
