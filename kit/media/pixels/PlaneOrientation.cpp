/*
 * Copies one 8-bit plane into a destination region, optionally turned a quarter and mirrored, and
 * fills a plane around a placed rectangle. copyPlaneOriented works out the oriented size and clips
 * it to the destination. It then hands the visible rectangle to copyStraight, which goes row by
 * row and uses memcpy when not mirrored horizontally, or to Transpose, which maps each destination
 * column to a source row and each destination row to a source column. With SSE2, Transpose moves
 * 16 × 16 blocks through a register transpose and finishes the ragged edges with its scalar loop;
 * without SSE2 the scalar loop runs in 32 × 32 tiles.
 */
#include "kit/media/pixels/PlaneOrientation.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit::pixels {

namespace {

// Tile edge for the scalar transpose without SSE2: a 32 × 32 tile reads only 32 source lines,
// which stay cached while the tile is written.
constexpr int tile = 32;

struct Transpose {
    const uint8_t* source;
    int sourceStride, sourceWidth, sourceHeight;
    PlaneRegion destination;
    int x, y;
    PlaneOrientation o;

    // Both take absolute destination coordinates and subtract the placement (x, y). mirroredX
    // reverses which source row a destination column reads, and mirroredY reverses which source
    // column a destination row reads.
    int sourceRowFor(int column) const { return o.mirroredX ? sourceHeight - 1 - (column - x) : column - x; }
    int sourceColumnFor(int row) const { return o.mirroredY ? sourceWidth - 1 - (row - y) : row - y; }

    void scalar(int x0, int y0, int x1, int y1) const
    {
        for (int row = y0; row < y1; ++row) {
            int sourceColumn = sourceColumnFor(row);
            uint8_t* out = destination.data + static_cast<long>(row) * destination.stride;
            for (int column = x0; column < x1; ++column)
                out[column] = source[static_cast<long>(sourceRowFor(column)) * sourceStride + sourceColumn];
        }
    }

#if defined(__SSE2__)
    // The 16 × 16 destination block at (column, row): sixteen source rows of sixteen samples, turned.
    void block(int column, int row) const
    {
        // The 16 destination rows read 16 consecutive source columns. When mirrored those columns
        // run backwards, so the load starts at the lowest one, which belongs to row + 15, and the
        // stores below reverse the register order.
        int firstColumn = o.mirroredY ? sourceColumnFor(row + 15) : sourceColumnFor(row);
        __m128i r[16];
        for (int i = 0; i < 16; ++i)
            r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                source + static_cast<long>(sourceRowFor(column + i)) * sourceStride + firstColumn));
        // After the transpose, register j holds source column firstColumn + j across the 16 loaded
        // source rows, which is one destination row.
        transpose16(r);
        for (int j = 0; j < 16; ++j) {
            uint8_t* out = destination.data + static_cast<long>(row + j) * destination.stride + column;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), r[o.mirroredY ? 15 - j : j]);
        }
    }

    // Four interleaving rounds at 8, 16, 32 and 64 bits. After round two, register 4i + m holds
    // columns 4m…4m + 3 of rows 4i…4i + 3. After round three, 8i + m holds columns 2m and 2m + 1
    // of rows 8i…8i + 7. The last round leaves register j holding byte j of each input, in input
    // order.
    static void transpose16(__m128i r[16])
    {
        __m128i t[16];
        for (int i = 0; i < 8; ++i) {
            t[2 * i] = _mm_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
            t[2 * i + 1] = _mm_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
        }
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 2; ++k) {
                r[4 * i + 2 * k] = _mm_unpacklo_epi16(t[4 * i + k], t[4 * i + k + 2]);
                r[4 * i + 2 * k + 1] = _mm_unpackhi_epi16(t[4 * i + k], t[4 * i + k + 2]);
            }
        }
        for (int i = 0; i < 2; ++i) {
            for (int k = 0; k < 4; ++k) {
                t[8 * i + 2 * k] = _mm_unpacklo_epi32(r[8 * i + k], r[8 * i + k + 4]);
                t[8 * i + 2 * k + 1] = _mm_unpackhi_epi32(r[8 * i + k], r[8 * i + k + 4]);
            }
        }
        for (int k = 0; k < 8; ++k) {
            r[2 * k] = _mm_unpacklo_epi64(t[k], t[k + 8]);
            r[2 * k + 1] = _mm_unpackhi_epi64(t[k], t[k + 8]);
        }
    }
#endif

    void run(int x0, int y0, int x1, int y1) const
    {
#if defined(__SSE2__)
        // Largest multiples of 16 measured from the region's start. Example: region 0…40 × 0…20
        // gives blocks over 0…32 × 0…16; the scalar calls then do the right strip 32…40 × 0…16 and
        // the full-width bottom strip 0…40 × 16…20, so nothing is done twice or skipped.
        int blockX1 = x0 + (x1 - x0) / 16 * 16, blockY1 = y0 + (y1 - y0) / 16 * 16;
        // Sixteen whole destination rows at a time: the writes stream, the source lines stay cached.
        for (int row = y0; row < blockY1; row += 16)
            for (int column = x0; column < blockX1; column += 16)
                block(column, row);
        scalar(blockX1, y0, x1, blockY1);
        scalar(x0, blockY1, x1, y1);
#else
        for (int tileY = y0; tileY < y1; tileY += tile)
            for (int tileX = x0; tileX < x1; tileX += tile)
                scalar(tileX, tileY, std::min(tileX + tile, x1), std::min(tileY + tile, y1));
#endif
    }
};

// Destination rows run along source columns.
void copyTransposed(const uint8_t* source, int sourceStride, int sourceWidth, int sourceHeight,
                    PlaneRegion destination, int x, int y, int x0, int y0, int x1, int y1, PlaneOrientation o)
{
    Transpose{source, sourceStride, sourceWidth, sourceHeight, destination, x, y, o}.run(x0, y0, x1, y1);
}

void copyStraight(const uint8_t* source, int sourceStride, int sourceWidth, int sourceHeight,
                  PlaneRegion destination, int x, int y, int x0, int y0, int x1, int y1, PlaneOrientation o)
{
    for (int row = y0; row < y1; ++row) {
        // Only rows inside the clipped region are visited, so sourceRow always lands inside the
        // source.
        int sourceRow = row - y;
        if (o.mirroredY)
            sourceRow = sourceHeight - 1 - sourceRow;
        const uint8_t* in = source + static_cast<long>(sourceRow) * sourceStride;
        uint8_t* out = destination.data + static_cast<long>(row) * destination.stride;
        if (!o.mirroredX) {
            // in + (x0 - x) is the source sample for destination column x0; clipping guarantees x0
            // ≥ x.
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
    // Turning swaps the extents: a 1920 × 1080 source placed turned covers 1080 columns and 1920
    // rows.
    int width = orientation.transposed ? sourceHeight : sourceWidth;
    int height = orientation.transposed ? sourceWidth : sourceHeight;
    // Clip the placed rectangle to the destination; a negative x or y skips the source's leading
    // samples instead of writing before the plane.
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
    // An empty or fully outside rect becomes 0 × 0 at the origin. Every row then counts as outside
    // it, so the whole plane is filled, and the side loop below runs no rows.
    if (x1 <= x0 || y1 <= y0)
        x0 = x1 = y0 = y1 = 0;
    auto line = [&](int row) { return plane.data + static_cast<long>(row) * plane.stride; };
    for (int row = 0; row < plane.height; ++row)
        if (row < y0 || row >= y1)
            std::memset(line(row), value, static_cast<size_t>(plane.width));
    // A picture as wide as the render (the usual case) leaves nothing beside it on its rows.
    if (x0 == 0 && x1 == plane.width)
        return;
    // Rows the rect spans get only the samples left of x0 and right of x1; one of the two memsets
    // has length zero when the rect touches that edge.
    for (int row = y0; row < y1; ++row) {
        std::memset(line(row), value, static_cast<size_t>(x0));
        std::memset(line(row) + x1, value, static_cast<size_t>(plane.width - x1));
    }
}

} // namespace kit::pixels
