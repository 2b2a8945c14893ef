#pragma once

// A layer's contents image made ready for drawing (at the device size, tinted), kept while the image, size and
// tint stay the same, so that redrawing it is a plain blit; only kit includes this.

#include "kit/graphics/ImageData.h"

#include <QImage>

#include <memory>
#include <optional>

namespace kit::detail {

class ContentsCache {
public:
    // The image at exactly `pixels` device pixels, drawn in the tint colour when one is given.
    const QImage& picture(const Image& image, QSize pixels, const std::optional<Rgba>& tint);

private:
    std::shared_ptr<const ImageData> source_; // held, so that its address cannot be reused meanwhile
    QSize size_;
    std::optional<Rgba> tint_;
    QImage picture_;
};

} // namespace kit::detail
