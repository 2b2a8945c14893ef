/*
 * Converts a decoded frame into 8-bit BGRA of a given size along one of two paths, chosen per
 * frame in convert. Plain pictures go straight through a swscale context to BGRA. BT.2020 or HDR
 * pictures are first scaled into a 16-bit RGB buffer owned by the converter, then handed to a
 * pixels::ToneMapper. The swscale context, the RGB48 buffer and the tone mapper are all kept
 * between calls. They are rebuilt only when the frame's shape, output format, transfer or peak
 * changes.
 */
#include "kit/media/ffmpeg/SdrPictureConverter.h"

#include "kit/media/ffmpeg/WriteError.h"

extern "C" {
#include <libavutil/mastering_display_metadata.h>
}

namespace kit::ffmpeg {

namespace {

// Used for every context scalerFor builds, whether the output is BGRA or RGB48.
constexpr int scaleFlags = SWS_BICUBIC;

pixels::TransferFunction transferOf(const AVFrame* frame)
{
    // Only the PQ and HLG tags count as HDR; every other transfer, unspecified included, is
    // treated as SDR.
    switch (frame->color_trc) {
    case AVCOL_TRC_SMPTE2084:
        return pixels::TransferFunction::pq;
    case AVCOL_TRC_ARIB_STD_B67:
        return pixels::TransferFunction::hlg;
    default:
        return pixels::TransferFunction::sdr;
    }
}

// The brightest level the picture was made for: its light-level or mastering metadata, else 1000 nits.
double peakNitsOf(const AVFrame* frame)
{
    // HLG frames skip the metadata and always get 1000 nits.
    if (transferOf(frame) == pixels::TransferFunction::hlg)
        return 1000;
    // MaxCLL is tried before the mastering display's peak, and a zero in either means not known
    // and falls through. For example, MaxCLL 0 with a mastering maximum of 4000/1 gives 4000.
    if (auto* side = av_frame_get_side_data(frame, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL)) {
        auto* level = reinterpret_cast<const AVContentLightMetadata*>(side->data);
        if (level->MaxCLL > 0)
            return level->MaxCLL;
    }
    if (auto* side = av_frame_get_side_data(frame, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA)) {
        auto* mastering = reinterpret_cast<const AVMasteringDisplayMetadata*>(side->data);
        if (mastering->has_luminance && mastering->max_luminance.num > 0)
            return av_q2d(mastering->max_luminance);
    }
    return 1000;
}

} // namespace

AVPixelFormat plainPixelFormat(AVPixelFormat format, bool& fullRange)
{
    // fullRange is only ever set to true here, never cleared, so callers must seed it first; both
    // callers start from the range tag.
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        fullRange = true;
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        fullRange = true;
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        fullRange = true;
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        fullRange = true;
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        fullRange = true;
        return AV_PIX_FMT_YUV411P;
    default:
        return format;
    }
}

bool isFullRange(const AVFrame* frame)
{
    bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
    // The returned format is discarded; the call is made only for its effect on fullRange.
    plainPixelFormat(static_cast<AVPixelFormat>(frame->format), fullRange);
    return fullRange;
}

int scalerColourSpace(const AVFrame* frame)
{
    // Unknown or unspecified matrix tags fall back on height: 720 lines and above read as BT.709,
    // fewer as BT.601.
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        return frame->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

bool SdrPictureConverter::needsColourMapping(const AVFrame* frame)
{
    // Either a BT.2020 primaries tag or a BT.2020 matrix tag is enough, so a BT.2020-tagged SDR
    // frame still takes the tone-mapping path.
    return frame->color_primaries == AVCOL_PRI_BT2020 || frame->colorspace == AVCOL_SPC_BT2020_NCL ||
           frame->colorspace == AVCOL_SPC_BT2020_CL || transferOf(frame) != pixels::TransferFunction::sdr;
}

SdrPictureConverter::~SdrPictureConverter()
{
    sws_freeContext(scaler_);
}

SwsContext* SdrPictureConverter::scalerFor(const AVFrame* frame, int width, int height, AVPixelFormat format)
{
    bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
    AVPixelFormat source = plainPixelFormat(static_cast<AVPixelFormat>(frame->format), fullRange);
    // scaler_ is reused while source size, source format, target size and output format stay the
    // same, so switching between BGRA and RGB48 output builds a fresh context.
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, source, width, height, format, scaleFlags,
                                   nullptr, nullptr, nullptr);
    if (!scaler_)
        return nullptr;
    const int* sourceMatrix = sws_getCoefficients(scalerColourSpace(frame));
    // Targets BT.709 at full output range whatever the source matrix; convertWithToneMapping
    // replaces these details straight after with the source's own matrix on both sides.
    sws_setColorspaceDetails(scaler_, sourceMatrix, fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_ITU709), 1, 0,
                             1 << 16, 1 << 16);
    return scaler_;
}

Result<void> SdrPictureConverter::convert(const AVFrame* frame, int width, int height, uint8_t* bgra, int bgraStride)
{
    if (needsColourMapping(frame))
        return convertWithToneMapping(frame, width, height, bgra, bgraStride);
    return convertDirectly(frame, width, height, bgra, bgraStride);
}

Result<void> SdrPictureConverter::convertDirectly(const AVFrame* frame, int width, int height, uint8_t* bgra,
                                                  int bgraStride)
{
    SwsContext* scaler = scalerFor(frame, width, height, AV_PIX_FMT_BGRA);
    if (!scaler)
        return mediaError("a picture format that cannot be converted");
    uint8_t* destination[4] = {bgra, nullptr, nullptr, nullptr};
    int strides[4] = {bgraStride, 0, 0, 0};
    // Converts the whole source height in one slice into the single packed BGRA plane.
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, destination, strides);
    return {};
}

const pixels::ToneMapper& SdrPictureConverter::toneMapperFor(const AVFrame* frame)
{
    pixels::TransferFunction transfer = transferOf(frame);
    double peak = peakNitsOf(frame);
    // The mapper is rebuilt only when the transfer or the peak differs from the last frame's, so
    // frames with steady metadata share one mapper.
    if (!toneMapper_ || toneMapper_->transfer() != transfer || toneMapperPeak_ != peak) {
        toneMapper_.emplace(transfer, peak);
        toneMapperPeak_ = peak;
    }
    return *toneMapper_;
}

Result<void> SdrPictureConverter::convertWithToneMapping(const AVFrame* frame, int width, int height, uint8_t* bgra,
                                                         int bgraStride)
{
    // The RGB stage keeps 16 bits so that 10-bit HDR steps survive until after tone mapping.
    SwsContext* scaler = scalerFor(frame, width, height, AV_PIX_FMT_RGB48);
    if (!scaler)
        return mediaError("a picture format that cannot be converted");
    // sws writes RGB at full range here: the tone mapper expects code values 0...65535.
    const int* sourceMatrix = sws_getCoefficients(scalerColourSpace(frame));
    // Using the same matrix on both sides keeps the RGB in the source's primaries, leaving the
    // change to BT.709 to the tone mapper.
    sws_setColorspaceDetails(scaler, sourceMatrix, isFullRange(frame) ? 1 : 0, sourceMatrix, 1, 0, 1 << 16, 1 << 16);
    // Three 16-bit samples per pixel: a 1920×1080 target needs 6,220,800 values, or 12,441,600
    // bytes. The vector keeps its storage between calls.
    rgb48_.resize(static_cast<size_t>(width) * height * 3);
    uint8_t* destination[4] = {reinterpret_cast<uint8_t*>(rgb48_.data()), nullptr, nullptr, nullptr};
    // swscale takes the row stride in bytes (width × 3 × 2), while the tone mapper below takes it
    // in samples (width × 3).
    int strides[4] = {width * 6, 0, 0, 0};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, destination, strides);
    toneMapperFor(frame).convert(rgb48_.data(), width * 3, width, height, bgra, bgraStride);
    return {};
}

} // namespace kit::ffmpeg
