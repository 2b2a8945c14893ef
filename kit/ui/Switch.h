#pragma once

#include "kit/ui/Control.h"

#include <optional>

namespace kit {

// An on/off switch of the platform's look: a 51 × 31 capsule whose thumb slides to the side it is set to.
// A tap flips it and sends value changed.
class Switch : public Control {
public:
    Switch();

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    // The track when on; green unless set.
    Color onTintColor() const { return onTint_.value_or(Color::systemGreen()); }
    void setOnTintColor(std::optional<Color> color);
    Color thumbTintColor() const { return thumbTint_.value_or(Color::white()); }
    void setThumbTintColor(std::optional<Color> color);

    Size intrinsicContentSize() const override { return size; }
    Size sizeThatFits(Size) const override { return size; }
    void layoutSubviews() override;
    std::string typeName() const override { return "Switch"; }

    static constexpr Size size{51, 31};

protected:
    void sendTouchUpInside() override;
    void stateDidChange() override;

private:
    void updateLooks();

    bool on_ = false;
    std::optional<Color> onTint_;
    std::optional<Color> thumbTint_;
    std::shared_ptr<View> track_;
    std::shared_ptr<View> thumb_;
};

} // namespace kit
