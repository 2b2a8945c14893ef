#pragma once

#include "kit/graphics/Image.h"
#include "kit/ui/View.h"

namespace kit {

// Shows an image in its bounds as its content mode says; a template image (or a symbol) takes the tint.
// Its intrinsic size is the image's.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(Image image);

    const Image& image() const { return image_; }
    void setImage(Image image);
    void setContentMode(ContentMode mode) override;

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void tintColorDidChange() override;
    std::string typeName() const override { return "ImageView"; }

private:
    void updateContents();

    Image image_;
};

} // namespace kit
