/*
 * Redraws a symbol image under another configuration, keeping the symbol's name and the image's
 * scale. Non-symbol images and images without data come back unchanged.
 */
#include "kit/ui/SymbolRendering.h"

#include "kit/graphics/ImageData.h"

namespace kit::detail {

Image withSymbolConfiguration(const Image& image, const SymbolConfiguration& configuration)
{
    if (!image.isSymbol() || !image.data())
        return image;
    const std::string& identity = image.data()->symbolIdentity;
    // The name is the part of the identity before the first '|'; with no '|', `find` gives npos
    // and the whole identity is used.
    Image redrawn = symbolImage(identity.substr(0, identity.find('|')), configuration, image.scale());
    // An explicit rendering mode carries over; the automatic mode is left as the redraw's own.
    if (image.renderingMode() != ImageRenderingMode::automatic)
        redrawn = redrawn.withRenderingMode(image.renderingMode());
    return redrawn;
}

} // namespace kit::detail
