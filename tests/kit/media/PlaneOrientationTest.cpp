/*
 * Checks copyPlaneOriented and fillPlaneAround against reference versions computed sample by
 * sample. The first test tries every combination of transpose and the two mirrors, copying into a
 * larger destination at an offset that puts part of the source outside it. The second checks that
 * fillPlaneAround fills only outside a rectangle, including rectangles that reach past the plane
 * or lie wholly outside it.
 */
#include "kit/media/pixels/PlaneOrientation.h"

#include <gtest/gtest.h>

#include <vector>

namespace kit::pixels {
namespace {

// Where source sample (sx, sy) lands, straight from the definition of the orientation.
void expectedPosition(int sx, int sy, int width, int height, PlaneOrientation o, int& dx, int& dy)
{
    // Transposing swaps the shown width and height, and the mirrors apply in shown coordinates.
    // For a transposed 37 × 53 source mirrored in x, sample (0, 0) goes to dx = 53 - 1 - 0 = 52.
    int shownWidth = o.transposed ? height : width, shownHeight = o.transposed ? width : height;
    dx = o.transposed ? sy : sx;
    dy = o.transposed ? sx : sy;
    if (o.mirroredX)
        dx = shownWidth - 1 - dx;
    if (o.mirroredY)
        dy = shownHeight - 1 - dy;
}

TEST(PlaneOrientationTest, EveryOrientationMovesEverySampleWhereItBelongs)
{
    // Sizes with whole 16-sample blocks and ragged edges, placed partly outside the destination.
    const int width = 37, height = 53, offsetX = -3, offsetY = 5;
    std::vector<uint8_t> source(size_t(width) * height);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i * 7 + i / width);
    // Bits 0 to 7 cover every combination of the three flags.
    for (int bits = 0; bits < 8; ++bits) {
        PlaneOrientation o{bool(bits & 1), bool(bits & 2), bool(bits & 4)};
        const int destinationWidth = 60, destinationHeight = 58;
        // 0xAB marks untouched samples. The expected plane starts the same way, so any write
        // outside the source's footprint shows up.
        std::vector<uint8_t> destination(size_t(destinationWidth) * destinationHeight, 0xAB);
        copyPlaneOriented(source.data(), width, width, height,
                          {destination.data(), destinationWidth, destinationWidth, destinationHeight}, offsetX,
                          offsetY, o);
        std::vector<uint8_t> expected(destination.size(), 0xAB);
        for (int sy = 0; sy < height; ++sy) {
            for (int sx = 0; sx < width; ++sx) {
                int dx, dy;
                expectedPosition(sx, sy, width, height, o, dx, dy);
                dx += offsetX;
                dy += offsetY;
                if (dx >= 0 && dy >= 0 && dx < destinationWidth && dy < destinationHeight)
                    expected[size_t(dy) * destinationWidth + dx] = source[size_t(sy) * width + sx];
            }
        }
        EXPECT_EQ(destination, expected) << "transposed " << o.transposed << " mirroredX " << o.mirroredX
                                         << " mirroredY " << o.mirroredY;
    }
}

TEST(PlaneOrientationTest, FillAroundLeavesTheInsideAlone)
{
    struct Case {
        const char* name;
        int x, y, width, height;
    };
    const Case cases[] = {
        {"inside", 2, 1, 5, 3},
        {"as wide as the plane", 0, 2, 10, 3},
        {"wider than the plane", -3, 1, 20, 4},
        {"the whole plane", 0, 0, 10, 6},
        {"past the left edge", -2, 1, 5, 3},
        {"outside", 12, 1, 5, 3},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> plane(10 * 6, 7);
        // The 10 × 6 plane starts at 7 everywhere. Only samples outside the rectangle should
        // become 16.
        fillPlaneAround({plane.data(), 10, 10, 6}, c.x, c.y, c.width, c.height, 16);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                // The rectangle is not clipped here, so the case at x = 12 leaves no sample
                // inside, and the whole plane must be filled.
                bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                EXPECT_EQ(plane[y * 10 + x], inside ? 7 : 16) << c.name << " at " << x << "," << y;
            }
    }
}

} // namespace
} // namespace kit::pixels
