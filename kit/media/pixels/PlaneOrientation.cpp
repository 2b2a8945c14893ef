#include "kit/media/pixels/PlaneOrientation.h"

#include <algorithm>
#include <cstring>

namespace kit::pixels {

namespace {

constexpr int tile = 32;

// Destination rows run along source columns; tiles keep the column reads in cache.
void copyTransposed(const uint8_t* source, int sourceStride, int sourceWidth, int sourceHeight,
                    PlaneRegion destination, int x, int y, int x0, int y0, int x1, int y1, PlaneOrientation o)
{
    for (int tileY = y0; tileY < y1; tileY += tile) {
        for (int tileX = x0; tileX < x1; tileX += tile) {
            int rowEnd = std::min(tileY + tile, y1), columnEnd = std::min(tileX + tile, x1);
            for (int row = tileY; row < rowEnd; ++row) {
                int sourceColumn = row - y;
                if (o.mirroredY)
                    sourceColumn = sourceWidth - 1 - sourceColumn;
                uint8_t* out = destination.data + static_cast<long>(row) * destination.stride;
                for (int column = tileX; column < columnEnd; ++column) {
                    int sourceRow = column - x;
                    if (o.mirroredX)
                        sourceRow = sourceHeight - 1 - sourceRow;
                    out[column] = source[static_cast<long>(sourceRow) * sourceStride + sourceColumn];
                }
            }
        }
    }
}

void copyStraight(const uint8_t* source, int sourceStride, int sourceWidth, int sourceHeight,
                  PlaneRegion destination, int x, int y, int x0, int y0, int x1, int y1, PlaneOrientation o)
{
    for (int row = y0; row < y1; ++row) {
        int sourceRow = row - y;
        if (o.mirroredY)
            sourceRow = sourceHeight - 1 - sourceRow;
        const uint8_t* in = source + static_cast<long>(sourceRow) * sourceStride;
        uint8_t* out = destination.data + static_cast<long>(row) * destination.stride;
        if (!o.mirroredX) {
            std::memcpy(out + x0, in + (x0 - x), static_cast<size_t>(x1 - x0));
            continue;
        }
        for (int column = x0; column < x1; ++column)
            out[column] = in[sourceWidth - 1 - (column - x)];
    }
}

} // namespace

void copyPlaneOriented(const uint8_t* source, int sourceStride, int sourceWidth, int sourceHeight,
                       PlaneRegion destination, int x, int y, PlaneOrientation orientation)
{
    int width = orientation.transposed ? sourceHeight : sourceWidth;
    int height = orientation.transposed ? sourceWidth : sourceHeight;
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + width, destination.width), y1 = std::min(y + height, destination.height);
    if (x1 <= x0 || y1 <= y0)
        return;
    if (orientation.transposed)
        copyTransposed(source, sourceStride, sourceWidth, sourceHeight, destination, x, y, x0, y0, x1, y1, orientation);
    else
        copyStraight(source, sourceStride, sourceWidth, sourceHeight, destination, x, y, x0, y0, x1, y1, orientation);
}

void fillPlaneAround(PlaneRegion plane, int x, int y, int width, int height, uint8_t value)
{
    int x0 = std::clamp(x, 0, plane.width), x1 = std::clamp(x + width, 0, plane.width);
    int y0 = std::clamp(y, 0, plane.height), y1 = std::clamp(y + height, 0, plane.height);
    if (x1 <= x0 || y1 <= y0)
        x0 = x1 = y0 = y1 = 0;
    for (int row = 0; row < plane.height; ++row) {
        uint8_t* line = plane.data + static_cast<long>(row) * plane.stride;
        if (row < y0 || row >= y1) {
            std::memset(line, value, static_cast<size_t>(plane.width));
            continue;
        }
        std::memset(line, value, static_cast<size_t>(x0));
        std::memset(line + x1, value, static_cast<size_t>(plane.width - x1));
    }
}

} // namespace kit::pixels
