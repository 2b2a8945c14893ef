#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/ffmpeg/FFmpeg.h"
#include "kit/media/pixels/ToneMapping.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit::ffmpeg {

// Turns decoded pictures of any pixel format and colour encoding into 8-bit SDR BT.709 pixels (Qt's
// premultiplied ARGB32, opaque), scaled on the way. BT.709 and BT.601 pictures convert with their own
// matrix and range; BT.2020 pictures, and HDR ones (PQ, HLG), are tone- and gamut-mapped rather than
// shown with crushed, washed-out colours. Thumbnails, the player and the export all come through here.
class SdrPictureConverter {
public:
    // True for pictures that need more than a matrix: BT.2020 primaries or an HDR transfer.
    static bool needsColourMapping(const AVFrame* frame);

    Result<void> convert(const AVFrame* frame, int width, int height, uint8_t* bgra, int bgraStride);

private:
    Result<void> convertDirectly(const AVFrame* frame, int width, int height, uint8_t* bgra, int bgraStride);
    Result<void> convertWithToneMapping(const AVFrame* frame, int width, int height, uint8_t* bgra, int bgraStride);
    SwsContext* scalerFor(const AVFrame* frame, int width, int height, AVPixelFormat format);
    const pixels::ToneMapper& toneMapperFor(const AVFrame* frame);

    SwsContext* scaler_ = nullptr; // sws_getCachedContext's, freed with the converter
    std::vector<uint16_t> rgb48_;
    std::optional<pixels::ToneMapper> toneMapper_;
    double toneMapperPeak_ = 0;

public:
    SdrPictureConverter() = default;
    ~SdrPictureConverter();
    SdrPictureConverter(const SdrPictureConverter&) = delete;
    SdrPictureConverter& operator=(const SdrPictureConverter&) = delete;
};

// The sws colour-space constant of a picture's matrix, guessing BT.709 for untagged HD and BT.601 for SD.
int scalerColourSpace(const AVFrame* frame);
// The picture's pixel format without the deprecated full-range aliases, and whether it is full range.
AVPixelFormat plainPixelFormat(AVPixelFormat format, bool& fullRange);
bool isFullRange(const AVFrame* frame);

} // namespace kit::ffmpeg
