#pragma once

#include "kit/ui/View.h"

#include <optional>

namespace kit {

struct BlurEffect {
    enum class Style {
        systemUltraThinMaterial,
        systemThinMaterial,
        systemMaterial,
        systemUltraThinMaterialLight,
        systemUltraThinMaterialDark,
        light,
        dark,
    };
    Style style = Style::systemMaterial;
    friend bool operator==(const BlurEffect&, const BlurEffect&) = default;
};

// Blurs and tints what lies behind it. Setting the effect inside an animation (or a property animator)
// moves the strength of the blur with the animation, so a paused animator shows a fraction of it.
class VisualEffectView : public View {
public:
    explicit VisualEffectView(std::optional<BlurEffect> effect = std::nullopt);

    const std::optional<BlurEffect>& effect() const { return effect_; }
    void setEffect(std::optional<BlurEffect> effect);
    // How much of the effect shows now, 0 (none) to 1 (all of it).
    double effectStrength() const { return strength_; }
    // Subviews go here, above the effect.
    View& contentView() { return *contentView_; }

    void layoutSubviews() override;
    void draw(QPainter& painter, const RenderContext& context) const override;
    std::string typeName() const override { return "VisualEffectView"; }

private:
    std::optional<BlurEffect> effect_;
    BlurEffect shownEffect_;
    double strength_ = 0;
    std::shared_ptr<View> contentView_;
};

} // namespace kit
