#pragma once

#include <cstdint>

namespace kit::pixels {

struct PlaneRegion {
    uint8_t* data = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

// Copies one plane of 8-bit samples into `destination` at (x, y), turned a quarter (source rows become
// destination columns) and/or mirrored; what falls outside the destination is skipped.
struct PlaneOrientation {
    bool transposed = false;
    bool mirroredX = false;
    bool mirroredY = false;
};

void copyPlaneOriented(const uint8_t* source, int sourceStride, int sourceWidth, int sourceHeight,
                       PlaneRegion destination, int x, int y, PlaneOrientation orientation);

// Fills the plane except the rect (x, y, width, height) with `value`.
void fillPlaneAround(PlaneRegion plane, int x, int y, int width, int height, uint8_t value);

} // namespace kit::pixels
