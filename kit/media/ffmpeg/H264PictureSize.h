#pragma once

namespace kit::ffmpeg {

// 4:2:0 H.264 has no odd picture sizes: its cropping counts in pairs of samples.
constexpr bool isH264PictureSize(int width, int height)
{
    return width >= 2 && height >= 2 && width % 2 == 0 && height % 2 == 0;
}

} // namespace kit::ffmpeg
