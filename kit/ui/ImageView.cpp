/*
 * Keeps an image view's layer in step with its image. Each change of image, content mode or tint
 * rewrites the layer's contents, gravity and tint. A change in the image's size or emptiness
 * invalidates the intrinsic size.
 */
#include "kit/ui/ImageView.h"

namespace kit {

namespace {

ContentsGravity gravityFor(ContentMode mode)
{
    switch (mode) {
    case ContentMode::scaleAspectFit: return ContentsGravity::resizeAspect;
    case ContentMode::scaleAspectFill: return ContentsGravity::resizeAspectFill;
    case ContentMode::center: return ContentsGravity::center;
    case ContentMode::top: return ContentsGravity::top;
    case ContentMode::bottom: return ContentsGravity::bottom;
    case ContentMode::left: return ContentsGravity::left;
    case ContentMode::right: return ContentsGravity::right;
    case ContentMode::scaleToFill:
    case ContentMode::redraw: break;
    }
    // Scale-to-fill and redraw both map to resize.
    return ContentsGravity::resize;
}

bool isTemplate(const Image& image)
{
    switch (image.renderingMode()) {
    case ImageRenderingMode::alwaysTemplate: return true;
    case ImageRenderingMode::alwaysOriginal: return false;
    case ImageRenderingMode::automatic: break;
    }
    // In automatic mode, only symbols are treated as templates.
    return image.isSymbol();
}

} // namespace

// An image view takes no touches unless it is enabled again.
ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(Image image) : ImageView()
{
    setImage(std::move(image));
    // The frame starts at the image's size, so a 24 by 16 image gives a 24 by 16 frame at the
    // origin.
    setFrame({{0, 0}, image_.size()});
}

void ImageView::setImage(Image image)
{
    bool sizeChanged = image.size() != image_.size() || image.isEmpty() != image_.isEmpty();
    image_ = std::move(image);
    updateContents();
    if (sizeChanged)
        invalidateIntrinsicContentSize();
}

void ImageView::setContentMode(ContentMode mode)
{
    View::setContentMode(mode);
    layer().setContentsGravity(gravityFor(mode));
}

void ImageView::updateContents()
{
    layer().setContents(image_);
    layer().setContentsGravity(gravityFor(contentMode()));
    // Only a template image gets the tint; any other image has an earlier tint cleared.
    layer().setContentsTint(isTemplate(image_) ? std::optional<Color>(tintColor()) : std::nullopt);
    setNeedsDisplay();
}

void ImageView::tintColorDidChange()
{
    if (isTemplate(image_))
        updateContents();
}

Size ImageView::intrinsicContentSize() const
{
    if (image_.isEmpty())
        return {noIntrinsicMetric, noIntrinsicMetric};
    return image_.size();
}

Size ImageView::sizeThatFits(Size) const { return image_.isEmpty() ? Size{} : image_.size(); }

} // namespace kit
