/*
 * Turns one decoded picture into a yuv420p frame of the render size along one of four paths, which
 * pathFor picks for each frame: tone mapping for HDR when the mapper is available, a conversion
 * through BGRA for matrices other than BT.709, a plain copy-and-turn when the source already is
 * limited-range 4:2:0 at the scaled size, and otherwise a swscale rescale. When the placement is
 * upright and lies wholly inside the frame, the background is painted and the picture drawn
 * straight into its area of the output. Otherwise the picture is drawn upright into a scratch
 * buffer and then, band by band, turned into place while the background around it is painted. The
 * scaler, tone-mapped frame, BGRA buffer and scratch buffer are members kept from frame to frame.
 */
#include "kit/media/export/PictureRenderer.h"

#include "kit/media/ffmpeg/FFmpegError.h"
#include "kit/media/pixels/Bt709.h"
#include "kit/media/pixels/PlaneOrientation.h"

#include <algorithm>

namespace kit::exporting {

using namespace ffmpeg;

namespace {

// The JPEG-range formats become their plain counterparts with fullRange set, e.g. YUVJ420P gives
// YUV420P and true. Any other format passes through unchanged and leaves fullRange as the caller
// set it, so a frame already tagged full range stays full range.
AVPixelFormat withoutRangeVariant(int format, bool& fullRange)
{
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
    default:
        return static_cast<AVPixelFormat>(format);
    }
}

// Untagged HD video is BT.709, as phones and cameras record it.
bool usesBt709Matrix(const AVFrame* frame)
{
    // E.g. an untagged 1280x720 frame counts as BT.709 and stays in Y'CbCr, while an untagged
    // 640x480 frame goes through the matrix conversion.
    return frame->colorspace == AVCOL_SPC_BT709 || (frame->colorspace == AVCOL_SPC_UNSPECIFIED && frame->height >= 720);
}

// The part of a plane that falls in a band of rows, and the row of the plane it starts at: positions
// in the plane move up by that much in the band.
struct PlaneBand {
    pixels::PlaneRegion region;
    int top;
};

PlaneBand bandOfPlane(AVFrame* frame, int plane, int renderWidth, int renderHeight, BandWorkers::Rows rows)
{
    // Chroma planes have half the rows and half the width, rounded up. E.g. luma rows 100..200
    // become chroma rows 50..100, and an odd height of 1081 caps chroma rows at 541.
    int shift = plane == 0 ? 0 : 1;
    int begin = rows.begin >> shift, end = std::min(rows.end >> shift, (renderHeight + shift) >> shift);
    // The region starts at the band's first row, so callers subtract `top` from any row they pass
    // into it.
    return {{frame->data[plane] + static_cast<long>(begin) * frame->linesize[plane], frame->linesize[plane],
             (renderWidth + shift) >> shift, end - begin},
            begin};
}

} // namespace

PictureRenderer::PictureRenderer(FramePlacement placement, int renderWidth, int renderHeight, BandWorkers& bands)
    : placement_(placement), renderWidth_(renderWidth), renderHeight_(renderHeight), bands_(bands)
{
}

PictureRenderer::~PictureRenderer()
{
    sws_freeContext(scaler_);
}

PictureRenderer::Path PictureRenderer::pathFor(const AVFrame* source) const
{
    // When tone mapping is not available, HDR frames fall through to the matrix test below.
    if (ToneMapper::isHDR(*source) && ToneMapper::isAvailable())
        return Path::toneMap;
    if (!usesBt709Matrix(source))
        return Path::convertMatrix;
    bool fullRange = source->color_range == AVCOL_RANGE_JPEG;
    AVPixelFormat format = withoutRangeVariant(source->format, fullRange);
    // turnOnly needs no conversion at all: limited-range 4:2:0 at exactly the scaled size, so the
    // decoder's planes can be copied and turned as they are.
    bool sameSize = source->width == placement_.scaledSourceWidth() && source->height == placement_.scaledSourceHeight();
    if (format == AV_PIX_FMT_YUV420P && !fullRange && sameSize)
        return Path::turnOnly;
    return Path::scaleYuv;
}

Result<void> PictureRenderer::render(const AVFrame* source, AVFrame* output)
{
    Path path = pathFor(source);
    // The decoder's own planes go straight to place, with no scratch buffer.
    if (path == Path::turnOnly) {
        place(source->data, source->linesize, output);
        return {};
    }
    if (drawsIntoOutputDirectly()) {
        // The background is painted over the whole frame before the picture is drawn into its
        // area.
        bands_.run(renderHeight_, [&](BandWorkers::Rows rows) { paintBackground(output, rows); });
        return draw(path, source, pictureAreaOf(output));
    }
    // The picture is drawn upright at the scaled size, then turned and clipped into the output by
    // place.
    Planes into = scratch();
    if (auto drawn = draw(path, source, into); !drawn)
        return drawn;
    place(into.data, into.stride, output);
    return {};
}

void PictureRenderer::place(const uint8_t* const* data, const int* stride, AVFrame* output) const
{
    // Each band paints its rows' background and copies its rows of picture, so a single pass over
    // the bands does both.
    bands_.run(renderHeight_, [&](BandWorkers::Rows rows) {
        paintBackground(output, rows);
        turnInto(data, stride, output, rows);
    });
}

Result<void> PictureRenderer::draw(Path path, const AVFrame* source, const Planes& into)
{
    switch (path) {
    case Path::toneMap:
        return toneMap(source, into);
    case Path::convertMatrix:
        return convertMatrix(source, into);
    // Covers scaleYuv; turnOnly never reaches draw, since render returns before calling it.
    default:
        return scaleYuv(source, into);
    }
}

bool PictureRenderer::drawsIntoOutputDirectly() const
{
    // Drawing in place needs no turning and the whole placement inside the frame. A picture that
    // is partly off the frame, or transposed or mirrored, goes through the scratch buffer instead.
    return placement_.isUpright() && placement_.x >= 0 && placement_.y >= 0 &&
           placement_.x + placement_.width <= renderWidth_ && placement_.y + placement_.height <= renderHeight_;
}

PictureRenderer::Planes PictureRenderer::pictureAreaOf(AVFrame* output) const
{
    Planes area;
    for (int plane = 0; plane < 3; ++plane) {
        int shift = plane == 0 ? 0 : 1;
        // Chroma offsets halve x and y and round down, e.g. a placement at (101, 51) starts chroma
        // at (50, 25).
        area.data[plane] = output->data[plane] + static_cast<long>(placement_.y >> shift) * output->linesize[plane] +
                           (placement_.x >> shift);
        area.stride[plane] = output->linesize[plane];
    }
    return area;
}

PictureRenderer::Planes PictureRenderer::scratch()
{
    int width = placement_.scaledSourceWidth(), height = placement_.scaledSourceHeight();
    // The three planes lie back to back in one vector, chroma rounded up: e.g. 1919x1079 gives a
    // 1919x1079 luma plane and two 960x540 chroma planes. Resizing keeps the vector's capacity, so
    // same-size frames allocate nothing.
    int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    size_t lumaSize = static_cast<size_t>(width) * height, chromaSize = static_cast<size_t>(chromaWidth) * chromaHeight;
    scratch_.resize(lumaSize + 2 * chromaSize);
    Planes planes;
    planes.data[0] = scratch_.data();
    planes.data[1] = planes.data[0] + lumaSize;
    planes.data[2] = planes.data[1] + chromaSize;
    planes.stride[0] = width;
    planes.stride[1] = planes.stride[2] = chromaWidth;
    return planes;
}

Result<void> PictureRenderer::scaleYuv(const AVFrame* source, const Planes& into)
{
    bool fullRange = source->color_range == AVCOL_RANGE_JPEG;
    AVPixelFormat format = withoutRangeVariant(source->format, fullRange);
    SwsContext* previous = scaler_;
    // sws_getCachedContext returns the same context while the parameters stay the same and a new
    // one when they change.
    scaler_ = sws_getCachedContext(scaler_, source->width, source->height, format, placement_.scaledSourceWidth(),
                                   placement_.scaledSourceHeight(), AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                                   nullptr);
    if (!scaler_)
        return mediaError(MediaErrorCode::decodeFailed, "Cannot scale pictures of this format");
    // Colour details are set on every new context and on every full-range frame: BT.709 on both
    // sides, input range from fullRange, limited-range output, zero brightness, and contrast and
    // saturation of 1<<16, which is unity in 16.16 fixed point.
    if (scaler_ != previous || fullRange) {
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(scaler_, bt709, fullRange ? 1 : 0, bt709, 0, 0, 1 << 16, 1 << 16);
    }
    uint8_t* destination[4] = {into.data[0], into.data[1], into.data[2], nullptr};
    int strides[4] = {into.stride[0], into.stride[1], into.stride[2], 0};
    // The whole source, from row 0 to its height, is scaled into the three destination planes.
    sws_scale(scaler_, source->data, source->linesize, 0, source->height, destination, strides);
    return {};
}

Result<void> PictureRenderer::toneMap(const AVFrame* source, const Planes& into)
{
    int width = placement_.scaledSourceWidth(), height = placement_.scaledSourceHeight();
    // toneMapped_ is reused from frame to frame, so it is released before the mapper fills it
    // again.
    toneMapped_.unref();
    if (auto mapped = toneMapper_.toneMap(*source, width, height, toneMapped_); !mapped)
        return mapped;
    const uint8_t* planes[3] = {toneMapped_->data[0], toneMapped_->data[1], toneMapped_->data[2]};
    pixels::PlaneSet out{{into.data[0], into.data[1], into.data[2]}, {into.stride[0], into.stride[1], into.stride[2]}};
    // The mapped planes are taken in the order convertGbrpToYuv420 expects and are already at the
    // scaled size.
    pixels::convertGbrpToYuv420(planes, toneMapped_->linesize, width, height, out);
    return {};
}

Result<void> PictureRenderer::convertMatrix(const AVFrame* source, const Planes& into)
{
    int width = placement_.scaledSourceWidth(), height = placement_.scaledSourceHeight();
    // Four bytes per pixel with rows packed tightly, e.g. 1920 wide gives a stride of 7680.
    bgra_.resize(static_cast<size_t>(width) * height * 4);
    if (auto scaled = rgbScaler_.scaleToBGRA(*source, width, height, bgra_.data(), width * 4); !scaled)
        return scaled;
    pixels::PlaneSet out{{into.data[0], into.data[1], into.data[2]}, {into.stride[0], into.stride[1], into.stride[2]}};
    pixels::convertToYuv420(bgra_.data(), width * 4, width, height, out);
    return {};
}

void PictureRenderer::turnInto(const uint8_t* const* data, const int* stride, AVFrame* output,
                               BandWorkers::Rows rows) const
{
    pixels::PlaneOrientation orientation{placement_.transposed, placement_.mirroredX, placement_.mirroredY};
    int width = placement_.scaledSourceWidth(), height = placement_.scaledSourceHeight();
    for (int plane = 0; plane < 3; ++plane) {
        int shift = plane == 0 ? 0 : 1;
        PlaneBand band = bandOfPlane(output, plane, renderWidth_, renderHeight_, rows);
        // Source planes are rounded up to the chroma size. The destination row is the placement's
        // row in the plane less the band's top, so each band writes only the part of the picture
        // that falls in its own rows.
        pixels::copyPlaneOriented(data[plane], stride[plane], (width + shift) >> shift, (height + shift) >> shift,
                                  band.region, placement_.x >> shift, (placement_.y >> shift) - band.top,
                                  orientation);
    }
}

void PictureRenderer::paintBackground(AVFrame* output, BandWorkers::Rows rows) const
{
    for (int plane = 0; plane < 3; ++plane) {
        int shift = plane == 0 ? 0 : 1;
        PlaneBand band = bandOfPlane(output, plane, renderWidth_, renderHeight_, rows);
        int x = placement_.x >> shift, y = (placement_.y >> shift) - band.top;
        int width = (placement_.width + shift) >> shift, height = (placement_.height + shift) >> shift;
        // 16 and 128 are black luma and neutral chroma in 8-bit limited-range Y'CbCr. Only the
        // part of the band outside the picture's rectangle, rounded up for chroma, is filled.
        pixels::fillPlaneAround(band.region, x, y, width, height, plane == 0 ? 16 : 128);
    }
}

} // namespace kit::exporting
