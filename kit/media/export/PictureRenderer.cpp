#include "kit/media/export/PictureRenderer.h"

#include "kit/media/ffmpeg/WriteError.h"
#include "kit/media/pixels/Bt709.h"
#include "kit/media/pixels/PlaneOrientation.h"

namespace kit::exporting {

using namespace ffmpeg;

PictureRenderer::PictureRenderer(FramePlacement placement, int renderWidth, int renderHeight)
    : placement_(placement), renderWidth_(renderWidth), renderHeight_(renderHeight)
{
}

PictureRenderer::~PictureRenderer()
{
    sws_freeContext(scaler_);
}

bool PictureRenderer::drawsIntoOutputDirectly() const
{
    return placement_.isUpright() && placement_.x >= 0 && placement_.y >= 0 &&
           placement_.x + placement_.width <= renderWidth_ && placement_.y + placement_.height <= renderHeight_;
}

bool PictureRenderer::canTurnWithoutScaling(const AVFrame* source) const
{
    return source->format == AV_PIX_FMT_YUV420P && !isFullRange(source) &&
           source->width == placement_.scaledSourceWidth() && source->height == placement_.scaledSourceHeight() &&
           !SdrPictureConverter::needsColourMapping(source) && scalerColourSpace(source) == SWS_CS_ITU709;
}

Result<void> PictureRenderer::render(const AVFrame* source, AVFrame* output)
{
    paintBackground(output);
    if (canTurnWithoutScaling(source)) {
        turnInto(source->data, source->linesize, output);
        return {};
    }
    bool yuvAllTheWay = !SdrPictureConverter::needsColourMapping(source) && scalerColourSpace(source) == SWS_CS_ITU709;
    if (drawsIntoOutputDirectly()) {
        uint8_t* data[3] = {output->data[0] + static_cast<long>(placement_.y) * output->linesize[0] + placement_.x,
                            output->data[1] + static_cast<long>(placement_.y / 2) * output->linesize[1] + placement_.x / 2,
                            output->data[2] + static_cast<long>(placement_.y / 2) * output->linesize[2] + placement_.x / 2};
        return yuvAllTheWay ? scaleYuv(source, data, output->linesize) : convertColours(source, data, output->linesize);
    }
    prepareScratch();
    auto drawn = yuvAllTheWay ? scaleYuv(source, scratch_.data, scratch_.stride)
                              : convertColours(source, scratch_.data, scratch_.stride);
    if (!drawn)
        return drawn;
    turnInto(scratch_.data, scratch_.stride, output);
    return {};
}

Result<void> PictureRenderer::scaleYuv(const AVFrame* source, uint8_t* const data[3], const int stride[3])
{
    bool fullRange = source->color_range == AVCOL_RANGE_JPEG;
    AVPixelFormat format = plainPixelFormat(static_cast<AVPixelFormat>(source->format), fullRange);
    scaler_ = sws_getCachedContext(scaler_, source->width, source->height, format, placement_.scaledSourceWidth(),
                                   placement_.scaledSourceHeight(), AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr,
                                   nullptr);
    if (!scaler_)
        return mediaError("a picture format that cannot be scaled");
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler_, bt709, fullRange ? 1 : 0, bt709, 0, 0, 1 << 16, 1 << 16);
    uint8_t* destination[4] = {data[0], data[1], data[2], nullptr};
    int strides[4] = {stride[0], stride[1], stride[2], 0};
    sws_scale(scaler_, source->data, source->linesize, 0, source->height, destination, strides);
    return {};
}

Result<void> PictureRenderer::convertColours(const AVFrame* source, uint8_t* const data[3], const int stride[3])
{
    int width = placement_.scaledSourceWidth(), height = placement_.scaledSourceHeight();
    bgra_.resize(static_cast<size_t>(width) * height * 4);
    if (auto converted = converter_.convert(source, width, height, bgra_.data(), width * 4); !converted)
        return converted;
    pixels::PlaneSet planes{{data[0], data[1], data[2]}, {stride[0], stride[1], stride[2]}};
    pixels::convertToYuv420(bgra_.data(), width * 4, width, height, planes);
    return {};
}

void PictureRenderer::prepareScratch()
{
    if (!scratch_.bytes.empty())
        return;
    int width = placement_.scaledSourceWidth(), height = placement_.scaledSourceHeight();
    int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    scratch_.bytes.resize(static_cast<size_t>(width) * height + 2 * static_cast<size_t>(chromaWidth) * chromaHeight);
    scratch_.data[0] = scratch_.bytes.data();
    scratch_.data[1] = scratch_.data[0] + static_cast<size_t>(width) * height;
    scratch_.data[2] = scratch_.data[1] + static_cast<size_t>(chromaWidth) * chromaHeight;
    scratch_.stride[0] = width;
    scratch_.stride[1] = scratch_.stride[2] = chromaWidth;
}

void PictureRenderer::turnInto(uint8_t* const* data, const int* stride, AVFrame* output) const
{
    pixels::PlaneOrientation orientation{placement_.transposed, placement_.mirroredX, placement_.mirroredY};
    int width = placement_.scaledSourceWidth(), height = placement_.scaledSourceHeight();
    for (int plane = 0; plane < 3; ++plane) {
        int shift = plane == 0 ? 0 : 1;
        pixels::PlaneRegion destination{output->data[plane], output->linesize[plane],
                                        (renderWidth_ + shift) >> shift, (renderHeight_ + shift) >> shift};
        pixels::copyPlaneOriented(data[plane], stride[plane], (width + shift) >> shift, (height + shift) >> shift,
                                  destination, placement_.x >> shift, placement_.y >> shift, orientation);
    }
}

void PictureRenderer::paintBackground(AVFrame* output) const
{
    for (int plane = 0; plane < 3; ++plane) {
        int shift = plane == 0 ? 0 : 1;
        pixels::PlaneRegion region{output->data[plane], output->linesize[plane], (renderWidth_ + shift) >> shift,
                                   (renderHeight_ + shift) >> shift};
        int x = placement_.x >> shift, y = placement_.y >> shift;
        int width = (placement_.width + shift) >> shift, height = (placement_.height + shift) >> shift;
        pixels::fillPlaneAround(region, x, y, width, height, plane == 0 ? 16 : 128);
    }
}

} // namespace kit::exporting
