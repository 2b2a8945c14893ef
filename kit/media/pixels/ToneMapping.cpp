/*
 * Converts 16-bit BT.2020 R'G'B' coded with PQ, HLG or an SDR transfer to opaque 8-bit BT.709,
 * using two lookup tables built once in the constructor. decode_ maps every 16-bit code to linear
 * light relative to the reference white. encode_ maps 16385 evenly spaced linear values in 0…1 to
 * 8-bit BT.709 codes. For each pixel, mapToLinear709 decodes, applies HLG's gain, changes
 * primaries and scales the colour so its brightest channel passes through rollOff; convert then
 * encodes each channel through encode_.
 */
#include "kit/media/pixels/ToneMapping.h"

#include <algorithm>
#include <cmath>

namespace kit::pixels {

namespace {

// The HDR level that stands for SDR's white (BT.2408's reference white).
constexpr double referenceWhiteNits = 203;
// A linear value v is looked up at index round(v × 16384), so the table's steps are 1/16384 of SDR
// white.
constexpr int encodeSteps = 16384;
// Below this fraction of the reference white the picture passes unchanged.
constexpr float knee = 0.75f;

double pqToNits(double code)
{
    // Code 1.0 gives p = 1, where the numerator 1 - c1 equals the denominator c2 - c3, hence 10000
    // nits; codes whose p falls below c1 clamp to 0.
    constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
    constexpr double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
    double p = std::pow(code, 1 / m2);
    return 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
}

// HLG's inverse OETF: scene light 0...1.
double hlgToScene(double code)
{
    constexpr double a = 0.17883277, b = 1 - 4 * a, c = 0.5 - a * std::log(4 * a);
    return code <= 0.5 ? code * code / 3 : (std::exp((code - c) / a) + b) / 12;
}

double bt709InverseOetf(double code)
{
    return code < 0.081 ? code / 4.5 : std::pow((code + 0.099) / 1.099, 1 / 0.45);
}

double bt709Oetf(double linear)
{
    return linear < 0.018 ? 4.5 * linear : 1.099 * std::pow(linear, 0.45) - 0.099;
}

// Linear BT.2020 to linear BT.709 primaries.
constexpr float gamut[3][3] = {
    {1.660491f, -0.587641f, -0.072850f},
    {-0.124550f, 1.132900f, -0.008349f},
    {-0.018151f, -0.100579f, 1.118730f},
};

} // namespace

ToneMapper::ToneMapper(TransferFunction transfer, double peakNits) : transfer_(transfer)
{
    buildDecodeTable(peakNits);
    buildEncodeTable();
}

void ToneMapper::buildDecodeTable(double peakNits)
{
    decode_.resize(65536);
    // Peak in units of the reference white, e.g. 1000 nits gives about 4.93. It is never below 1,
    // so SDR, or a peak at or under 203 nits, turns the roll-off off.
    double peak = transfer_ == TransferFunction::sdr ? 1 : peakNits / referenceWhiteNits;
    peak_ = static_cast<float>(std::max(peak, 1.0));
    // 65536 entries, so any 16-bit code indexes the table directly without a range check.
    for (int code = 0; code < 65536; ++code) {
        double e = code / 65535.0, linear = 0;
        switch (transfer_) {
        case TransferFunction::pq:
            linear = pqToNits(e) / referenceWhiteNits;
            break;
        case TransferFunction::hlg:
            // Scene light; the display's system gamma is applied per pixel on luminance.
            linear = hlgToScene(e);
            break;
        case TransferFunction::sdr:
            linear = bt709InverseOetf(e);
            break;
        }
        decode_[code] = static_cast<float>(linear);
    }
}

void ToneMapper::buildEncodeTable()
{
    // 16385 entries cover indexes 0…16384; e.g. index 8192 (linear 0.5) encodes to round(255 ×
    // 0.7055) = 180.
    encode_.resize(encodeSteps + 1);
    for (int i = 0; i <= encodeSteps; ++i)
        encode_[i] = static_cast<uint8_t>(std::lround(255 * bt709Oetf(static_cast<double>(i) / encodeSteps)));
}

// Keeps values up to the knee, then bends the rest so that the peak lands on white with no kink.
float ToneMapper::rollOff(float value) const
{
    if (value <= knee || peak_ <= 1)
        return std::min(value, 1.0f);
    // The part above the knee follows a curve whose slope is 1 at x = 0 and whose value is 1 at x
    // = limit. With a peak of 4.93, limit ≈ 16.7, and a value of 1.0 (x = 1) maps to 0.75 + 0.25 ×
    // 0.502 ≈ 0.875.
    float x = (value - knee) / (1 - knee);
    float limit = (peak_ - knee) / (1 - knee);
    float bent = x * (1 + x / (limit * limit)) / (1 + x);
    return std::min(knee + (1 - knee) * bent, 1.0f);
}

void ToneMapper::mapToLinear709(const uint16_t code[3], float out[3]) const
{
    float r = decode_[code[0]], g = decode_[code[1]], b = decode_[code[2]];
    if (transfer_ == TransferFunction::hlg) {
        // HLG's display OOTF at a 1000 nit peak: system gamma 1.2 on scene luminance.
        float luminance = 0.2627f * r + 0.6780f * g + 0.0593f * b;
        float gain = luminance > 0 ? std::pow(luminance, 0.2f) * peak_ : 0;
        r *= gain;
        g *= gain;
        b *= gain;
    }
    float linear[3];
    for (int i = 0; i < 3; ++i)
        linear[i] = std::max(0.0f, gamut[i][0] * r + gamut[i][1] * g + gamut[i][2] * b);
    float brightest = std::max({linear[0], linear[1], linear[2]});
    // One scale for all three channels keeps their ratios, so the hue holds while the brightest
    // channel is compressed; anything at or below 1e-6 becomes black.
    float scale = brightest > 1e-6f ? rollOff(brightest) / brightest : 0;
    for (int i = 0; i < 3; ++i)
        out[i] = std::min(linear[i] * scale, 1.0f);
}

void ToneMapper::convert(const uint16_t* rgb48, int stride, int width, int height, uint8_t* bgra,
                         int bgraStride) const
{
    for (int row = 0; row < height; ++row) {
        const uint16_t* in = rgb48 + static_cast<long>(row) * stride;
        uint8_t* out = bgra + static_cast<long>(row) * bgraStride;
        for (int column = 0; column < width; ++column, in += 3, out += 4) {
            float linear[3];
            mapToLinear709(in, linear);
            // mapToLinear709 leaves each channel in 0…1, so the index stays within 0…16384. The
            // output bytes run B, G, R, so linear[2] goes first.
            out[0] = encode_[static_cast<int>(linear[2] * encodeSteps + 0.5f)];
            out[1] = encode_[static_cast<int>(linear[1] * encodeSteps + 0.5f)];
            out[2] = encode_[static_cast<int>(linear[0] * encodeSteps + 0.5f)];
            out[3] = 255;
        }
    }
}

} // namespace kit::pixels
