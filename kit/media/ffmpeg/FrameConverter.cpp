/*
 * Converts one decoded frame into a premultiplied ARGB32 QImage. convert checks the sizes and
 * allocates the image, then has scale fill it, tone-mapping HDR frames into toneMapped_ first when
 * the tone mapper is available. It then applies only the linear part of the orientation.
 * scaledStoredSize works out the stored size to ask convert for, so that the turned picture fits a
 * maximum size.
 */
#include "kit/media/ffmpeg/FrameConverter.h"

#include "kit/media/MediaError.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace kit::ffmpeg {

namespace {

bool swapsSides(const AffineTransform& orientation)
{
    // A quarter turn moves the matrix's weight from a to b: a 90° rotation has a = 0 and |b| = 1,
    // so the shown sides are the stored ones swapped.
    return std::fabs(orientation.b) > std::fabs(orientation.a);
}

} // namespace

Result<QImage> FrameConverter::convert(const AVFrame& frame, int scaledWidth, int scaledHeight,
                                       const AffineTransform& orientation)
{
    if (scaledWidth <= 0 || scaledHeight <= 0 || frame.width <= 0 || frame.height <= 0)
        return mediaError(MediaErrorCode::decodeFailed, "A picture of no size");
    QImage image(scaledWidth, scaledHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return mediaError(MediaErrorCode::outOfMemory, "No memory for a picture");
    if (auto scaled = scale(frame, image); !scaled)
        return scaled.error();
    AffineTransform turn{orientation.a, orientation.b, orientation.c, orientation.d, 0, 0};
    if (turn.isIdentity())
        return image;
    // QImage::transformed moves the result to the origin and permutes pixels exactly for quarter turns.
    return image.transformed(QTransform(turn.a, turn.b, turn.c, turn.d, 0, 0), Qt::SmoothTransformation);
}

Result<void> FrameConverter::scale(const AVFrame& frame, QImage& image)
{
    const AVFrame* source = &frame;
    // toneMapped_ is unreffed first so that the previous frame's result is not carried into this
    // one.
    if (ToneMapper::isHDR(frame) && ToneMapper::isAvailable()) {
        // Without the filters HDR falls through to a plain BT.2020 conversion: dull, but a picture.
        toneMapped_.unref();
        auto mapped = toneMapper_.toneMap(frame, image.width(), image.height(), toneMapped_);
        if (!mapped)
            return mapped;
        source = toneMapped_.get();
    }
    return scaler_.scaleToBGRA(*source, image.width(), image.height(), image.bits(),
                               static_cast<int>(image.bytesPerLine()));
}

PixelSize scaledStoredSize(PixelSize stored, const AffineTransform& orientation, Size maximumSize)
{
    bool swapped = swapsSides(orientation);
    double shownWidth = swapped ? stored.height : stored.width;
    double shownHeight = swapped ? stored.width : stored.height;
    double factor = 1;
    if (maximumSize.width > 0)
        factor = std::min(factor, maximumSize.width / shownWidth);
    if (maximumSize.height > 0)
        factor = std::min(factor, maximumSize.height / shownHeight);
    if (factor >= 1)
        return stored;
    auto side = [factor](double length, double limit) {
        double rounded = std::round(length * factor);
        if (limit > 0)
            rounded = std::min(rounded, std::floor(limit));
        // Rounding never goes past a set limit, and a very thin picture keeps at least one pixel
        // on each side.
        return std::max(1, static_cast<int>(rounded));
    };
    // Example: a 1920 × 1080 stored picture with a quarter turn and a maximum of 800 × 0 is shown
    // as 1080 × 1920. The factor is 800 / 1080, about 0.741, giving 800 × 1422, which is swapped
    // back to a stored size of 1422 × 800.
    int width = side(shownWidth, maximumSize.width);
    int height = side(shownHeight, maximumSize.height);
    return swapped ? PixelSize{height, width} : PixelSize{width, height};
}

} // namespace kit::ffmpeg
