#pragma once

#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"
#include "kit/media/ffmpeg/Scaler.h"
#include "kit/media/ffmpeg/ToneMapper.h"

#include <QImage>

struct AVFrame;

namespace kit::ffmpeg {

// Turns decoded frames into premultiplied ARGB32 pictures: scaled straight to the size asked for, in the
// frame's colour matrix and range, HDR tone-mapped to SDR BT.709, then turned by an orientation (the
// preferred transform's rotation and mirroring; its translation is not needed, the result always starts
// at the origin).
//
// `scaledWidth` × `scaledHeight` is the size of the stored picture after scaling, before turning: a
// quarter turn swaps the result's sides.
class FrameConverter {
public:
    Result<QImage> convert(const AVFrame& frame, int scaledWidth, int scaledHeight,
                           const AffineTransform& orientation = {});

private:
    Result<void> scale(const AVFrame& frame, QImage& image);

    Scaler scaler_;
    ToneMapper toneMapper_;
    Frame toneMapped_;
};

// The pixel size a stored picture is scaled to so that, once turned by `orientation`, it fits inside
// `maximumSize` (either side 0: no limit on that side) keeping its aspect. Pictures are never enlarged.
struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};
PixelSize scaledStoredSize(PixelSize stored, const AffineTransform& orientation, Size maximumSize);

} // namespace kit::ffmpeg
