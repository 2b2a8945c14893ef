/*
 * Converts a decoded frame to packed 8-bit BGRA at a requested size through one swscale context
 * kept in context_. scaleToBGRA hands that context back to sws_getCachedContext on every call, so
 * a new one is built only when the source size or format or the target size changes; the
 * destructor frees it. Before each scale, the context's colour matrix and input range are set from
 * the frame's tags. Full-range pixel formats are first swapped for their plain twins.
 */
#include "kit/media/ffmpeg/Scaler.h"

#include "kit/media/MediaError.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace kit::ffmpeg {

namespace {

// Untagged video: phones and cameras use BT.709 for HD and BT.601 below it.
int colourMatrix(const AVFrame& frame)
{
    // Any tag not listed, unspecified included, falls back on the height guess: a 1080-line frame
    // gets BT.709 and a 576-line one gets BT.601.
    switch (frame.colorspace) {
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
        return frame.height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

bool isFullRange(const AVFrame& frame)
{
    // Either the JPEG range tag or one of the three YUVJ formats is enough, so an untagged
    // YUVJ420P frame still counts as full range.
    if (frame.color_range == AVCOL_RANGE_JPEG)
        return true;
    switch (frame.format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
        return true;
    default:
        return false;
    }
}

// The full-range formats are deprecated in swscale; the range is passed separately.
AVPixelFormat withoutRangeVariant(int format)
{
    // Only the three J variants are mapped and every other format passes through unchanged, so the
    // range they imply has to come from isFullRange.
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    default:
        return static_cast<AVPixelFormat>(format);
    }
}

} // namespace

Scaler::~Scaler()
{
    sws_freeContext(context_);
}

Result<void> Scaler::scaleToBGRA(const AVFrame& frame, int width, int height, uint8_t* destination, int stride)
{
    AVPixelFormat source = withoutRangeVariant(frame.format);
    // Passing the previous context in lets swscale reuse it when nothing changed. The flags ask
    // for bilinear scaling, accurate rounding and full-resolution chroma interpolation.
    context_ = sws_getCachedContext(context_, frame.width, frame.height, source, width, height, AV_PIX_FMT_BGRA,
                                    SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (!context_)
        return mediaError(MediaErrorCode::decodeFailed,
                          std::string("Cannot convert pictures of format ") + av_get_pix_fmt_name(source));
    const int* coefficients = sws_getCoefficients(colourMatrix(frame));
    // The same coefficients go in for input and output, and the output is set to full range. The
    // last three values leave brightness at 0 and contrast and saturation at 1.0, in 16.16 fixed
    // point.
    sws_setColorspaceDetails(context_, coefficients, isFullRange(frame) ? 1 : 0, coefficients, 1, 0, 1 << 16,
                             1 << 16);
    // BGRA is packed, so only the first plane and stride are used; the whole source height is
    // converted as one slice.
    uint8_t* planes[4] = {destination, nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    sws_scale(context_, frame.data, frame.linesize, 0, frame.height, planes, strides);
    return Result<void>::success();
}

} // namespace kit::ffmpeg
