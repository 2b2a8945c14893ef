#include "kit/media/ffmpeg/PicturePool.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace kit::ffmpeg {

namespace {

constexpr size_t planeAlignment = 64;
// What decoders may read past a plane's end, as FFmpeg's own allocator leaves it.
constexpr size_t planeMargin = 16 + planeAlignment;

struct Layout {
    int linesize[3] = {};
    size_t planeSize[3] = {};
    size_t total = planeAlignment; // room to align the first plane
};

size_t aligned(size_t size)
{
    return (size + planeAlignment - 1) / planeAlignment * planeAlignment;
}

// The planes of a 4:2:0 picture laid out as FFmpeg lays them out: the width grown until every line
// length is a multiple of its alignment, each plane followed by the margin.
std::optional<Layout> layoutFor(AVPixelFormat format, int width, int height, const int* lineAlignment)
{
    int linesize[4] = {};
    for (;;) {
        if (width <= 0 || height <= 0 || av_image_fill_linesizes(linesize, format, width) < 0)
            return std::nullopt;
        bool alignedLines = true;
        for (int plane = 0; plane < 3; ++plane)
            alignedLines = alignedLines && linesize[plane] % std::max(lineAlignment[plane], 1) == 0;
        if (alignedLines)
            break;
        width += width & ~(width - 1);
    }
    ptrdiff_t lines[4] = {linesize[0], linesize[1], linesize[2], 0};
    size_t sizes[4] = {};
    if (av_image_fill_plane_sizes(sizes, format, height, lines) < 0)
        return std::nullopt;
    Layout layout;
    for (int plane = 0; plane < 3; ++plane) {
        layout.linesize[plane] = linesize[plane];
        layout.planeSize[plane] = aligned(sizes[plane] + planeMargin);
        layout.total += layout.planeSize[plane];
    }
    return layout;
}

bool isPlanar420(int format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

std::atomic<int>& madeCounter(void* opaque)
{
    return *static_cast<std::atomic<int>*>(opaque);
}

AVBufferRef* makeBuffer(void* opaque, size_t size)
{
    ++madeCounter(opaque);
    return av_buffer_alloc(size);
}

} // namespace

PicturePool::PicturePool(int width, int height)
{
    // Before the decoder is open its own alignment is not known: this is what FFmpeg's 4:2:0 decoders ask
    // for at most (whole 32-line macroblock pairs, two more lines, 64-byte lines). A decoder that wants
    // more gets its pictures from FFmpeg's own allocator.
    const int lineAlignment[3] = {static_cast<int>(planeAlignment), static_cast<int>(planeAlignment),
                                  static_cast<int>(planeAlignment)};
    int alignedHeight = (height + 31) / 32 * 32 + 2;
    auto layout = layoutFor(AV_PIX_FMT_YUV420P, width, alignedHeight, lineAlignment);
    bufferSize_ = layout ? layout->total : 0;
    if (bufferSize_ > 0)
        pool_ = av_buffer_pool_init2(bufferSize_, &made_, makeBuffer, nullptr);
}

PicturePool::~PicturePool()
{
    av_buffer_pool_uninit(&pool_);
}

int PicturePool::madeCount() const
{
    return made_.load();
}

void PicturePool::warm(int count, int threads)
{
    if (!pool_)
        return;
    std::vector<AVBufferRef*> buffers;
    for (int i = 0; i < count; ++i) {
        AVBufferRef* buffer = av_buffer_pool_get(pool_);
        if (!buffer)
            break;
        buffers.push_back(buffer);
    }
    std::atomic<size_t> next = 0;
    auto write = [&] {
        for (size_t i; (i = next++) < buffers.size();)
            std::memset(buffers[i]->data, 0, buffers[i]->size);
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < std::min(threads, static_cast<int>(buffers.size())); ++i)
        helpers.emplace_back(write);
    write();
    for (auto& helper : helpers)
        helper.join();
    for (AVBufferRef* buffer : buffers)
        av_buffer_unref(&buffer);
}

int PicturePool::getBuffer(AVCodecContext* context, AVFrame* frame, int flags)
{
    auto* pictures = static_cast<PicturePool*>(context->opaque);
    if (!pictures || !pictures->pool_ || !(context->codec->capabilities & AV_CODEC_CAP_DR1) ||
        !isPlanar420(frame->format))
        return avcodec_default_get_buffer2(context, frame, flags);
    int width = frame->width, height = frame->height;
    int lineAlignment[AV_NUM_DATA_POINTERS];
    avcodec_align_dimensions2(context, &width, &height, lineAlignment);
    auto layout = layoutFor(static_cast<AVPixelFormat>(frame->format), width, height, lineAlignment);
    if (!layout || layout->total > pictures->bufferSize_)
        return avcodec_default_get_buffer2(context, frame, flags);

    AVBufferRef* buffer = av_buffer_pool_get(pictures->pool_);
    if (!buffer)
        return AVERROR(ENOMEM);
    auto address = reinterpret_cast<uintptr_t>(buffer->data);
    uint8_t* plane = buffer->data + (aligned(address) - address);
    for (int i = 0; i < 3; ++i) {
        frame->data[i] = plane;
        frame->linesize[i] = layout->linesize[i];
        plane += layout->planeSize[i];
    }
    frame->buf[0] = buffer;
    frame->extended_data = frame->data;
    return 0;
}

} // namespace kit::ffmpeg
