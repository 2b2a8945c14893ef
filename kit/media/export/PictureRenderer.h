#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/export/FramePlacement.h"
#include "kit/media/ffmpeg/FFmpeg.h"
#include "kit/media/ffmpeg/SdrPictureConverter.h"

#include <vector>

namespace kit::exporting {

// Draws one decoded source picture into a yuv420p frame of the render size: scaled straight from the
// decoder's format to where the placement puts it, turned there, black around it. BT.709 pictures stay
// in Y'CbCr all the way; other colour encodings go through the SDR converter and are converted to
// BT.709 limited range once.
class PictureRenderer {
public:
    PictureRenderer(FramePlacement placement, int renderWidth, int renderHeight);

    Result<void> render(const AVFrame* source, AVFrame* output);

private:
    struct Scratch {
        std::vector<uint8_t> bytes;
        uint8_t* data[3] = {};
        int stride[3] = {};
    };
    bool drawsIntoOutputDirectly() const;
    bool canTurnWithoutScaling(const AVFrame* source) const;
    Result<void> scaleYuv(const AVFrame* source, uint8_t* const data[3], const int stride[3]);
    Result<void> convertColours(const AVFrame* source, uint8_t* const data[3], const int stride[3]);
    void turnInto(uint8_t* const* data, const int* stride, AVFrame* output) const;
    void paintBackground(AVFrame* output) const;
    void prepareScratch();

    FramePlacement placement_;
    int renderWidth_;
    int renderHeight_;
    SwsContext* scaler_ = nullptr;
    ffmpeg::SdrPictureConverter converter_;
    std::vector<uint8_t> bgra_;
    Scratch scratch_;

public:
    ~PictureRenderer();
    PictureRenderer(const PictureRenderer&) = delete;
    PictureRenderer& operator=(const PictureRenderer&) = delete;
};

} // namespace kit::exporting
