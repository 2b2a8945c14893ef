#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/export/BandWorkers.h"
#include "kit/media/export/FramePlacement.h"
#include "kit/media/ffmpeg/FFmpeg.h"
#include "kit/media/ffmpeg/Scaler.h"
#include "kit/media/ffmpeg/ToneMapper.h"

#include <vector>

namespace kit::exporting {

// Draws one decoded source picture into a yuv420p frame of the render size: scaled straight from the
// decoder's format to where the placement puts it, turned there, black around it. BT.709 pictures stay
// in Y'CbCr all the way. HDR pictures are tone-mapped and other matrices converted to RGB first, by the
// same conversion thumbnails use, and then to BT.709 limited range once. The turning and the black
// around the picture are done in bands on `bands`' threads.
class PictureRenderer {
public:
    PictureRenderer(FramePlacement placement, int renderWidth, int renderHeight, BandWorkers& bands);
    ~PictureRenderer();
    PictureRenderer(const PictureRenderer&) = delete;
    PictureRenderer& operator=(const PictureRenderer&) = delete;

    Result<void> render(const AVFrame* source, AVFrame* output);

private:
    enum class Path { turnOnly, scaleYuv, toneMap, convertMatrix };
    struct Planes {
        uint8_t* data[3] = {};
        int stride[3] = {};
    };
    Path pathFor(const AVFrame* source) const;
    bool drawsIntoOutputDirectly() const;
    Planes pictureAreaOf(AVFrame* output) const;
    Planes scratch();
    Result<void> draw(Path path, const AVFrame* source, const Planes& into);
    Result<void> scaleYuv(const AVFrame* source, const Planes& into);
    Result<void> toneMap(const AVFrame* source, const Planes& into);
    Result<void> convertMatrix(const AVFrame* source, const Planes& into);
    // Turns the picture into place and paints the black around it, on the band threads.
    void place(const uint8_t* const* data, const int* stride, AVFrame* output) const;
    void turnInto(const uint8_t* const* data, const int* stride, AVFrame* output, BandWorkers::Rows rows) const;
    void paintBackground(AVFrame* output, BandWorkers::Rows rows) const;

    FramePlacement placement_;
    int renderWidth_;
    int renderHeight_;
    BandWorkers& bands_;
    SwsContext* scaler_ = nullptr;
    ffmpeg::ToneMapper toneMapper_;
    ffmpeg::Frame toneMapped_;
    ffmpeg::Scaler rgbScaler_;
    std::vector<uint8_t> bgra_;
    std::vector<uint8_t> scratch_;
};

} // namespace kit::exporting
