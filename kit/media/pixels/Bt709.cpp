/*
 * Converts 8-bit RGB pictures, packed BGRA or planar GBR, to limited-range BT.709 YUV 4:2:0 using
 * 16.16 fixed-point coefficients, and blends an RGBA overlay onto such a picture. convert walks
 * 2x2 blocks, writing four luma samples and one chroma pair averaged over the block, and repeats
 * the last row or column where a dimension is odd. Yuv420Patch treats its BGRA as premultiplied
 * and precomputes per-pixel luma and per-block chroma in 8.8 fixed point, along with show-through
 * weights. blendOnto then needs only one multiply-add per sample, clipped to the frame and
 * optionally to a band of rows.
 */
#include "kit/media/pixels/Bt709.h"

#include "kit/foundation/Assert.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kit::pixels {

namespace {

// The BT.709 luma weights for red and blue; green takes the rest, about 0.7152.
constexpr double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
// Limited range: luma spans 219 steps (16 to 235), chroma 224 (16 to 240).
constexpr double lumaScale = 219.0 / 255.0, chromaScale = 224.0 / 255.0;

// Fixed-point coefficients with 16 fractional bits, for colour values 0...255.
constexpr int fixed(double value)
{
    // Rounds half away from zero; for example 0.5 becomes 32768.
    return static_cast<int>(value * 65536 + (value < 0 ? -0.5 : 0.5));
}
// These three add up to 219/255 of 65536 (about 56284), so white maps to the top of the luma
// range.
constexpr int yR = fixed(lumaScale * kr), yG = fixed(lumaScale * kg), yB = fixed(lumaScale * kb);
// Each chroma row sums to about zero, so any grey gives a neutral 128.
constexpr int cbR = fixed(-chromaScale * kr / (2 * (1 - kb))), cbG = fixed(-chromaScale * kg / (2 * (1 - kb))),
              cbB = fixed(chromaScale * 0.5);
constexpr int crR = fixed(chromaScale * 0.5), crG = fixed(-chromaScale * kg / (2 * (1 - kr))),
              crB = fixed(-chromaScale * kb / (2 * (1 - kr)));

struct Rgba {
    int r, g, b, a;
};

inline Rgba at(const uint8_t* row, int x)
{
    const uint8_t* p = row + 4 * x;
    // Bytes sit in memory as B, G, R, A.
    return {p[2], p[1], p[0], p[3]};
}

// The sum of the 2x2 block at (x, y), edge pixels repeated where the picture ends.
inline Rgba blockSum(const uint8_t* bgra, int stride, int width, int height, int x, int y)
{
    const uint8_t* row0 = bgra + static_cast<long>(y) * stride;
    // Rows and columns past the edge repeat the last ones, so an odd-sized picture still yields
    // full 2x2 sums.
    const uint8_t* row1 = y + 1 < height ? row0 + stride : row0;
    int x1 = x + 1 < width ? x + 1 : x;
    Rgba p[4] = {at(row0, x), at(row0, x1), at(row1, x), at(row1, x1)};
    return {p[0].r + p[1].r + p[2].r + p[3].r, p[0].g + p[1].g + p[2].g + p[3].g,
            p[0].b + p[1].b + p[2].b + p[3].b, p[0].a + p[1].a + p[2].a + p[3].a};
}

inline uint8_t clampToByte(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

namespace {

struct PackedBgra {
    const uint8_t* bgra;
    int stride;
    struct Row {
        const uint8_t* p;
        int r(int x) const { return p[4 * x + 2]; }
        int g(int x) const { return p[4 * x + 1]; }
        int b(int x) const { return p[4 * x]; }
    };
    Row row(int y) const { return {bgra + static_cast<long>(y) * stride}; }
};

// Planes are in G, B, R order, as FFmpeg's planar GBR keeps them.
struct PlanarGbr {
    const uint8_t* const* planes;
    const int* strides;
    struct Row {
        const uint8_t *gp, *bp, *rp;
        int r(int x) const { return rp[x]; }
        int g(int x) const { return gp[x]; }
        int b(int x) const { return bp[x]; }
    };
    Row row(int y) const
    {
        return {planes[0] + static_cast<long>(y) * strides[0], planes[1] + static_cast<long>(y) * strides[1],
                planes[2] + static_cast<long>(y) * strides[2]};
    }
};

inline uint8_t lumaOf(int r, int g, int b)
{
    // Adds 16 and rounds: white (255) gives 235, black gives 16; the top of the range is 235, so
    // no clamp is needed.
    return static_cast<uint8_t>((yR * r + yG * g + yB * b + (16 << 16) + 32768) >> 16);
}

// Two rows at a time: each pixel is read once for its luma and its share of the chroma block.
template <class Rows>
void convert(const Rows& rows, int width, int height, PlaneSet out)
{
    for (int y = 0; y < height; y += 2) {
        // With an odd height, the last row is paired with itself and luma1 aliases luma0, so the
        // same values are written twice.
        bool pair = y + 1 < height;
        auto top = rows.row(y), bottom = rows.row(pair ? y + 1 : y);
        uint8_t* luma0 = out.data[0] + static_cast<long>(y) * out.stride[0];
        uint8_t* luma1 = pair ? luma0 + out.stride[0] : luma0;
        uint8_t* cb = out.data[1] + static_cast<long>(y / 2) * out.stride[1];
        uint8_t* cr = out.data[2] + static_cast<long>(y / 2) * out.stride[2];
        for (int x = 0; x < width; x += 2) {
            // With an odd width, the last column pairs with itself in the same way.
            int x1 = x + 1 < width ? x + 1 : x;
            int r0 = top.r(x), g0 = top.g(x), b0 = top.b(x), r1 = top.r(x1), g1 = top.g(x1), b1 = top.b(x1);
            int r2 = bottom.r(x), g2 = bottom.g(x), b2 = bottom.b(x);
            int r3 = bottom.r(x1), g3 = bottom.g(x1), b3 = bottom.b(x1);
            luma0[x] = lumaOf(r0, g0, b0);
            luma0[x1] = lumaOf(r1, g1, b1);
            luma1[x] = lumaOf(r2, g2, b2);
            luma1[x1] = lumaOf(r3, g3, b3);
            int r = r0 + r1 + r2 + r3, g = g0 + g1 + g2 + g3, b = b0 + b1 + b2 + b3;
            // r, g and b are sums over four pixels, so the shift by 18 divides out both the 16
            // fraction bits and the factor 4. The 128 offset and half a step of rounding share
            // that scale, so grey 128 gives 128.
            cb[x / 2] = clampToByte((cbR * r + cbG * g + cbB * b + (128 << 18) + (1 << 17)) >> 18);
            cr[x / 2] = clampToByte((crR * r + crG * g + crB * b + (128 << 18) + (1 << 17)) >> 18);
        }
    }
}

} // namespace

void convertToYuv420(const uint8_t* bgra, int stride, int width, int height, PlaneSet out)
{
    convert(PackedBgra{bgra, stride}, width, height, out);
}

void convertGbrpToYuv420(const uint8_t* const planes[3], const int strides[3], int width, int height, PlaneSet out)
{
    convert(PlanarGbr{planes, strides}, width, height, out);
}

Yuv420Patch::Yuv420Patch(const uint8_t* bgra, int stride, int width, int height, int x, int y)
    : x_(x), y_(y), width_(width), height_(height), chromaWidth_((width + 1) / 2), chromaHeight_((height + 1) / 2)
{
    // An even start lines the patch's chroma blocks up with the frame's.
    KIT_ASSERT(x % 2 == 0 && y % 2 == 0, "a patch must start on the chroma grid");
    luma_.resize(static_cast<size_t>(width) * height);
    lumaShowThrough_.resize(luma_.size());
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            Rgba p = at(bgra + static_cast<long>(row) * stride, column);
            size_t i = static_cast<size_t>(row) * width + column;
            // x256: the colour's share plus the black level the patch brings in place of the frame's.
            int value = yR * p.r + yG * p.g + yB * p.b + (16 << 16) * p.a / 255;
            luma_[i] = static_cast<uint16_t>((value + 128) >> 8);
            // Show-through is (255 - a)/255 in 8.8: alpha 255 gives 0, alpha 0 gives 256, which is
            // 1.0.
            lumaShowThrough_[i] = static_cast<uint16_t>(((255 - p.a) * 256 + 127) / 255);
        }
    }
    size_t chromaCount = static_cast<size_t>(chromaWidth_) * chromaHeight_;
    cb_.resize(chromaCount);
    cr_.resize(chromaCount);
    chromaShowThrough_.resize(chromaCount);
    for (int row = 0; row < chromaHeight_; ++row) {
        for (int column = 0; column < chromaWidth_; ++column) {
            Rgba s = blockSum(bgra, stride, width, height, 2 * column, 2 * row);
            size_t i = static_cast<size_t>(row) * chromaWidth_ + column;
            // Block sums reach 1020 (4 x 255), so the neutral chroma is scaled by the block's
            // coverage. Shifting by 10 turns 16 fraction bits times four pixels into 8.8, and
            // negative results are clamped to 0 because the storage is unsigned.
            long neutral = (128L << 18) * s.a / 1020;
            cb_[i] = static_cast<uint16_t>(std::max(0L, (cbR * s.r + cbG * s.g + cbB * s.b + neutral + 512) >> 10));
            cr_[i] = static_cast<uint16_t>(std::max(0L, (crR * s.r + crG * s.g + crB * s.b + neutral + 512) >> 10));
            chromaShowThrough_[i] = static_cast<uint16_t>(((1020 - s.a) * 256 + 510) / 1020);
        }
    }
}

namespace {

// out = value + showThrough * out, in 8.8 fixed point, eight samples at a time where SSE2 is there.
void blendRow(const uint16_t* __restrict__ value, const uint16_t* __restrict__ showThrough, uint8_t* __restrict__ out,
              int count)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    for (; i + 8 <= count; i += 8) {
        __m128i frame = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + i)), zero);
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value + i));
        __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(showThrough + i));
        __m128i sum = _mm_adds_epu16(_mm_adds_epu16(v, _mm_mullo_epi16(t, frame)), half);
        // t is at most 256 and frame at most 255, so their 16-bit product fits; the saturating
        // adds cap the sum, and after the shift by 8 the pack never exceeds 255.
        __m128i result = _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), result);
    }
#endif
    for (; i < count; ++i)
        out[i] = static_cast<uint8_t>(std::min(255, (value[i] + showThrough[i] * out[i] + 128) >> 8));
}

void blendPlane(const uint16_t* value, const uint16_t* showThrough, int patchStride, uint8_t* plane, int planeStride,
                int x0, int y0, int columns, int rows, int skipX, int skipY)
{
    for (int row = 0; row < rows; ++row) {
        // skipX and skipY step over the part of the patch clipped off at the frame's left or top.
        long offset = static_cast<long>(row + skipY) * patchStride + skipX;
        blendRow(value + offset, showThrough + offset, plane + static_cast<long>(y0 + row) * planeStride + x0, columns);
    }
}

} // namespace

void Yuv420Patch::blendOnto(PlaneSet frame, int frameWidth, int frameHeight) const
{
    // The whole frame is taken as one band.
    blendOnto(frame, frameWidth, frameHeight, 0, frameHeight);
}

void Yuv420Patch::blendOnto(PlaneSet frame, int frameWidth, int frameHeight, int rowBegin, int rowEnd) const
{
    KIT_ASSERT(rowBegin % 2 == 0, "a band of rows must start on the chroma grid");
    if (isEmpty())
        return;
    // The patch may lie partly or wholly outside the frame or the band; only the overlap is
    // blended.
    int x0 = std::max(x_, 0), y0 = std::max({y_, 0, rowBegin});
    int x1 = std::min(x_ + width_, frameWidth), y1 = std::min({y_ + height_, frameHeight, rowEnd});
    if (x1 <= x0 || y1 <= y0)
        return;
    blendPlane(luma_.data(), lumaShowThrough_.data(), width_, frame.data[0], frame.stride[0], x0, y0, x1 - x0,
               y1 - y0, x0 - x_, y0 - y_);
    // The chroma range rounds the start down and the end up, so x from 10 to 15 covers chroma
    // columns 5 to 7.
    int cx0 = x0 / 2, cy0 = y0 / 2, cx1 = (x1 + 1) / 2, cy1 = (y1 + 1) / 2;
    for (int plane = 1; plane < 3; ++plane) {
        const auto& values = plane == 1 ? cb_ : cr_;
        // The patch's chroma origin is x_/2, exact because x_ is even.
        blendPlane(values.data(), chromaShowThrough_.data(), chromaWidth_, frame.data[plane], frame.stride[plane], cx0,
                   cy0, cx1 - cx0, cy1 - cy0, cx0 - x_ / 2, cy0 - y_ / 2);
    }
}

} // namespace kit::pixels
