#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/ffmpeg/Frame.h"

struct AVFilterGraph;
struct AVFilterContext;

namespace kit::ffmpeg {

// Owns a filter graph that maps HDR video (PQ or HLG, BT.2020) to SDR BT.709 and scales it on the way:
// linear light, BT.709 primaries, a Hable curve, then BT.709 transfer, as 8-bit planar RGB (full range).
class ToneMapper {
public:
    static bool isHDR(const AVFrame& frame);
    // Whether this FFmpeg build has the filters (zscale, tonemap).
    static bool isAvailable();

    ToneMapper() = default;
    ~ToneMapper();
    ToneMapper(const ToneMapper&) = delete;
    ToneMapper& operator=(const ToneMapper&) = delete;

    Result<void> toneMap(const AVFrame& frame, int width, int height, Frame& output);

private:
    Result<void> configure(const AVFrame& frame, int width, int height);
    void release();

    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    struct Shape {
        int width = 0, height = 0, format = -1, transfer = -1, outputWidth = 0, outputHeight = 0;
        bool operator==(const Shape&) const = default;
    } shape_;
};

} // namespace kit::ffmpeg
