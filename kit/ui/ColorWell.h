#pragma once

#include "kit/ui/Control.h"

#include <optional>
#include <string>

namespace kit {

// A swatch of the selected colour inside a rainbow ring. A tap opens the colour dialog; a colour chosen
// there becomes the selected colour (opaque when alpha is not supported) and sends value changed.
class ColorWell : public Control {
public:
    ColorWell();

    const std::optional<Color>& selectedColor() const { return selectedColor_; }
    void setSelectedColor(std::optional<Color> color);
    bool supportsAlpha() const { return supportsAlpha_; }
    void setSupportsAlpha(bool supports) { supportsAlpha_ = supports; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    Size intrinsicContentSize() const override { return {28, 28}; }
    Size sizeThatFits(Size) const override { return {28, 28}; }
    void draw(QPainter& painter, const RenderContext& context) const override;
    std::string typeName() const override { return "ColorWell"; }

protected:
    void sendTouchUpInside() override;

private:
    void colorChosen(std::optional<Color> color);

    std::optional<Color> selectedColor_;
    bool supportsAlpha_ = true;
    std::string title_;
};

} // namespace kit
