/*
 * Reads a frame's painted number back from a decoded picture. It samples one pixel at the centre
 * of each block of the band, after mapping that point through the picture's clockwise turn. The
 * two guard blocks must differ enough in brightness to be trusted, and their midpoint then splits
 * each bit block into 0 or 1.
 */
#include "kit/testing/media/FrameNumber.h"

namespace kit::testing {

namespace {

// A point of the stored picture (fractions) where it lands once the picture is turned clockwise.
Point turned(Point stored, int rotation)
{
    // Any whole multiple of 90 works, negative ones too: -90 becomes 270. A turn that is not a
    // multiple of 90 leaves the point where it is.
    switch ((rotation % 360 + 360) % 360) {
    case 90:
        return {1 - stored.y, stored.x};
    case 180:
        return {1 - stored.x, 1 - stored.y};
    case 270:
        return {stored.y, 1 - stored.x};
    default:
        return stored;
    }
}

double cellLuma(const Image& image, int cell, int rotation)
{
    // The centre of block `cell`, halfway down the band: block 0 of a 320-pixel-wide picture is
    // sampled at x = 10.
    Point stored{(cell + 0.5) / frameCode::cells, (frameCode::bandTop + frameCode::bandBottom) / 2};
    Point shown = turned(stored, rotation);
    int x = static_cast<int>(shown.x * image.pixelWidth());
    int y = static_cast<int>(shown.y * image.pixelHeight());
    return image.pixel(x, y).luma();
}

} // namespace

std::optional<int> readFrameNumber(const Image& image, int rotation)
{
    if (image.isEmpty())
        return std::nullopt;
    double white = cellLuma(image, 0, rotation);
    double black = cellLuma(image, frameCode::cells - 1, rotation);
    // Without this much contrast between the white and black guard blocks, the frame holds no
    // readable code.
    if (white - black < 0.3)
        return std::nullopt;
    double threshold = (white + black) / 2;
    int number = 0;
    for (int bit = 0; bit < frameCode::bits; ++bit)
        number = number * 2 + (cellLuma(image, bit + 1, rotation) > threshold ? 1 : 0);
    return number;
}

} // namespace kit::testing
