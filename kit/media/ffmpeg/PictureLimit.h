#pragma once

#include <cstdint>

namespace kit::ffmpeg {

// No camera records pictures larger than 8K's, 7680 × 4320; twice that area leaves room for any sensor's
// shape. A larger picture is a file made to exhaust memory (a tiny movie of huge, empty pictures costs
// hundreds of megabytes for each one decoded), so such a video is refused before a picture is decoded.
inline constexpr int64_t maximumPictureArea = int64_t(2) * 7680 * 4320;

// 4K's, the largest pictures phones record: what a decoder's pictures in flight are counted in.
inline constexpr int64_t ultraHDPictureArea = int64_t(3840) * 2160;

// What decoders are told: they count a picture with its lines padded to their alignment.
inline constexpr int64_t decoderPixelLimit = maximumPictureArea + maximumPictureArea / 8;

constexpr bool isWithinPictureLimit(int width, int height)
{
    return int64_t(width) * int64_t(height) <= maximumPictureArea;
}

} // namespace kit::ffmpeg
