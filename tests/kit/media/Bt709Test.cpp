/*
 * Checks BT.709 limited-range conversion into 4:2:0 planes, from packed BGRA and from planar G, B,
 * R input, against a floating-point reference. It also checks blending a premultiplied BGRA patch
 * onto such planes, both whole and in row bands. Planes owns the three plane buffers, with chroma
 * at half width and half height, and hands them out as a PlaneSet of pointers and strides.
 * reference gives the expected Y, Cb and Cr for one colour.
 */
#include "kit/media/pixels/Bt709.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit::pixels {
namespace {

struct Yuv {
    double y, cb, cr;
};

// BT.709 in limited range, in floating point, for colour values 0...255.
Yuv reference(double r, double g, double b)
{
    // kr and kb are the BT.709 luma weights and kg is the remainder, 0.7152. Luma is mapped to
    // 16...235 and the colour differences to 16...240 around 128. Red (255, 0, 0) gives Y = 16 +
    // 219 × 0.2126 ≈ 62.6, Cb ≈ 102.3 and Cr = 240.
    double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
    double luma = (kr * r + kg * g + kb * b) / 255;
    return {16 + 219 * luma, 128 + 224 * (b / 255 - luma) / (2 * (1 - kb)),
            128 + 224 * (r / 255 - luma) / (2 * (1 - kr))};
}

struct Planes {
    std::vector<uint8_t> y, cb, cr;
    int width;
    // The chroma planes are (w/2) × (h/2), rounding down for odd sizes; width keeps the luma
    // width, and set() halves it for the chroma strides.
    Planes(int w, int h, uint8_t fill = 0) : y(size_t(w) * h, fill), cb(size_t(w / 2) * (h / 2), fill),
                                             cr(size_t(w / 2) * (h / 2), fill), width(w)
    {
    }
    // Each stride equals its plane's width, so rows are packed with no padding between them.
    PlaneSet set() { return {{y.data(), cb.data(), cr.data()}, {width, width / 2, width / 2}}; }
};

const uint8_t colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {200, 120, 30}};

TEST(Bt709Test, PackedAndPlanarPicturesConvertWithTheMatrix)
{
    for (const auto& c : colours) {
        Yuv expected = reference(c[0], c[1], c[2]);
        std::vector<uint8_t> bgra(4 * 4 * 2);
        // Eight pixels make a 4 × 2 picture in blue, green, red, alpha byte order with full alpha;
        // the stride passed is 16 bytes a row.
        for (int i = 0; i < 8; ++i) {
            bgra[4 * i] = c[2];
            bgra[4 * i + 1] = c[1];
            bgra[4 * i + 2] = c[0];
            bgra[4 * i + 3] = 255;
        }
        Planes packed(4, 2);
        convertToYuv420(bgra.data(), 16, 4, 2, packed.set());
        // The planar input is ordered G, B, R, each plane with a 4-byte stride.
        std::vector<uint8_t> g(8, c[1]), b(8, c[2]), r(8, c[0]);
        const uint8_t* planes[3] = {g.data(), b.data(), r.data()};
        const int strides[3] = {4, 4, 4};
        Planes planar(4, 2);
        convertGbrpToYuv420(planes, strides, 4, 2, planar.set());
        for (Planes* p : {&packed, &planar}) {
            // With a uniform colour any sample will do, so luma index 5 (row 1, column 1) and
            // chroma index 1 are read; 0.51 allows only the rounding to a whole value.
            EXPECT_NEAR(p->y[5], expected.y, 0.51) << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
            EXPECT_NEAR(p->cb[1], expected.cb, 0.51);
            EXPECT_NEAR(p->cr[1], expected.cr, 0.51);
        }
    }
}

TEST(Bt709Test, APatchBlendsItsPremultipliedColourOverTheFrame)
{
    // Half-transparent red, premultiplied, over a mid-grey frame.
    // 20 wide, so that whole runs of eight samples are blended together as well as the rest.
    std::vector<uint8_t> patch(20 * 4 * 4);
    // The patch has 80 pixels, 20 × 4. Byte 2 is red and byte 3 is alpha, so each pixel is
    // premultiplied red at alpha 128, with blue and green left at 0.
    for (int i = 0; i < 80; ++i) {
        patch[4 * i + 2] = 128;
        patch[4 * i + 3] = 128;
    }
    Yuv grey = reference(100, 100, 100);
    Planes frame(24, 8);
    std::fill(frame.y.begin(), frame.y.end(), uint8_t(std::lround(grey.y)));
    std::fill(frame.cb.begin(), frame.cb.end(), uint8_t(std::lround(grey.cb)));
    std::fill(frame.cr.begin(), frame.cr.end(), uint8_t(std::lround(grey.cr)));
    // The arguments are the data, an 80-byte stride and the 20 × 4 size. The checks below assume
    // the last two place the patch at column 2, row 2, so columns 2...21 change and columns 1 and
    // 22 don't.
    Yuv420Patch(patch.data(), 80, 20, 4, 2, 2).blendOnto(frame.set(), 24, 8);

    double alpha = 128 / 255.0;
    // Premultiplied over computes patch + (1 − alpha) × frame. With alpha = 128/255, red is 128 +
    // 0.498 × 100 ≈ 177.8, and green and blue are about 49.8.
    Yuv expected = reference(128 + (1 - alpha) * 100, (1 - alpha) * 100, (1 - alpha) * 100);
    // Columns 2 and 21 are the patch's edge columns and 9 lies inside; chroma row 1 of the 12-wide
    // chroma plane covers luma rows 2 and 3.
    for (int x : {2, 9, 21}) {
        EXPECT_NEAR(frame.y[3 * 24 + x], expected.y, 1) << x;
        EXPECT_NEAR(frame.cb[1 * 12 + x / 2], expected.cb, 1) << x;
        EXPECT_NEAR(frame.cr[1 * 12 + x / 2], expected.cr, 1) << x;
    }
    // Outside the patch the frame is untouched.
    EXPECT_EQ(frame.y[3 * 24 + 1], uint8_t(std::lround(grey.y)));
    EXPECT_EQ(frame.y[3 * 24 + 22], uint8_t(std::lround(grey.y)));
    // Row 7 lies below the patch's rows.
    EXPECT_EQ(frame.y[7 * 24 + 7], uint8_t(std::lround(grey.y)));
}

// The export blends a patch band by band on several threads: the bands must join without a seam, the
// chroma rows of an odd-height patch's last row included.
TEST(Bt709Test, APatchBlendedInBandsEqualsOneBlend)
{
    const int width = 24, height = 12;
    // The patch is 18 × 7, an odd height, so with the same two-row offset its last row shares a
    // chroma row with a frame row outside it.
    std::vector<uint8_t> patch(18 * 7 * 4);
    // Repeatable bytes. Each alpha is then raised to at least its pixel's colour bytes, so every
    // pixel is valid premultiplied colour.
    for (size_t i = 0; i < patch.size(); ++i)
        patch[i] = uint8_t(i * 37 % 251);
    for (size_t i = 3; i < patch.size(); i += 4)
        patch[i] = std::max({patch[i], patch[i - 1], patch[i - 2], patch[i - 3]}); // premultiplied
    Yuv420Patch overlay(patch.data(), 18 * 4, 18, 7, 4, 2);
    auto textured = [&] {
        Planes frame(width, height);
        for (size_t i = 0; i < frame.y.size(); ++i)
            frame.y[i] = uint8_t(16 + i * 7 % 200);
        for (size_t i = 0; i < frame.cb.size(); ++i)
            frame.cb[i] = uint8_t(40 + i * 11 % 180), frame.cr[i] = uint8_t(60 + i * 5 % 160);
        return frame;
    };
    Planes whole = textured(), banded = textured();
    overlay.blendOnto(whole.set(), width, height);
    // The bands 0–4, 4–6, 6–8 and 8–12 cover the 12 rows once each, and three of their joins fall
    // inside the patch.
    for (auto [begin, end] : {std::pair{0, 4}, std::pair{4, 6}, std::pair{6, 8}, std::pair{8, 12}})
        overlay.blendOnto(banded.set(), width, height, begin, end);
    EXPECT_EQ(banded.y, whole.y);
    EXPECT_EQ(banded.cb, whole.cb);
    EXPECT_EQ(banded.cr, whole.cr);
    // This shows the blend changed the frame, so the equalities above cannot pass merely because
    // nothing was drawn.
    EXPECT_NE(whole.y, textured().y);
}

} // namespace
} // namespace kit::pixels
