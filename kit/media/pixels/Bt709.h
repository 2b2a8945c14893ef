#pragma once

// RGB to Y'CbCr 4:2:0 with the BT.709 matrix in limited range (Y' 16-235, Cb/Cr 16-240), the one
// colour encoding every movie kit writes uses. Pixels are Qt's premultiplied ARGB32 (B, G, R, A bytes).

#include <cstdint>
#include <vector>

namespace kit::pixels {

struct PlaneSet {
    uint8_t* data[3] = {}; // Y', Cb, Cr
    int stride[3] = {};
};

// Opaque pictures: the alpha byte is ignored (premultiplied colour, i.e. the picture over black).
void convertToYuv420(const uint8_t* bgra, int stride, int width, int height, PlaneSet out);
// Planar full-range R'G'B' (FFmpeg's gbrp: G, B, R planes).
void convertGbrpToYuv420(const uint8_t* const planes[3], const int strides[3], int width, int height, PlaneSet out);

// A picture with transparency, converted once and then laid over many frames: each sample holds the
// premultiplied colour's contribution (x256) and how much of the frame shows through (0...256).
class Yuv420Patch {
public:
    Yuv420Patch() = default;
    // `x` and `y` are where the picture's top left lands in the frame; both must be even.
    Yuv420Patch(const uint8_t* bgraPremultiplied, int stride, int width, int height, int x, int y);

    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Lays the patch over a frame of the given size; whatever falls outside the frame is skipped.
    void blendOnto(PlaneSet frame, int frameWidth, int frameHeight) const;
    // Only over the frame's rows [rowBegin, rowEnd); rowBegin must be even. Bands that together cover
    // the frame give what one blend over all of it gives.
    void blendOnto(PlaneSet frame, int frameWidth, int frameHeight, int rowBegin, int rowEnd) const;

private:
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    int chromaWidth_ = 0, chromaHeight_ = 0;
    std::vector<uint16_t> luma_, lumaShowThrough_;
    std::vector<uint16_t> cb_, cr_, chromaShowThrough_;
};

} // namespace kit::pixels
