#pragma once

// Wide-gamut and high-dynamic-range pictures (BT.2020 with PQ, HLG or an SDR transfer) brought into
// SDR BT.709: decoded to linear light, moved into BT.709 primaries, highlights above the reference white
// rolled off towards the peak instead of clipped, and encoded with the BT.709 transfer.

#include <cstdint>
#include <vector>

namespace kit::pixels {

enum class TransferFunction { sdr, pq, hlg };

class ToneMapper {
public:
    explicit ToneMapper(TransferFunction transfer, double peakNits = 1000);

    // Converts rows of 16-bit R'G'B' (packed, native endian) in BT.2020 primaries to Qt's
    // premultiplied ARGB32 (B, G, R, A bytes), opaque.
    void convert(const uint16_t* rgb48, int stride /* in samples */, int width, int height, uint8_t* bgra,
                 int bgraStride) const;

    TransferFunction transfer() const { return transfer_; }

    // One colour in linear BT.709 relative to SDR white (1.0) for a 16-bit code triple; for tests.
    void mapToLinear709(const uint16_t code[3], float out[3]) const;

private:
    void buildDecodeTable(double peakNits);
    void buildEncodeTable();
    float rollOff(float value) const;

    TransferFunction transfer_;
    float peak_ = 1; // relative to the reference white
    std::vector<float> decode_;   // code -> linear, relative to the reference white
    std::vector<uint8_t> encode_; // linear 0...1 -> 8-bit BT.709 code
};

} // namespace kit::pixels
