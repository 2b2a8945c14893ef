#pragma once

#include <atomic>
#include <cstddef>

struct AVBufferPool;
struct AVCodecContext;
struct AVFrame;

namespace kit::ffmpeg {

// Buffers for a decoder's 8-bit 4:2:0 pictures, made before decoding starts. Fresh memory is slow the
// first time each page is written (a fault, and a zeroed page, per 4 KB); a decoder that makes its
// pictures as it goes pays that on its way to its first picture, one picture at a time. These are made
// and written on several threads at once, while the movie is still being probed.
//
// A decoder takes them through `getBuffer` (its `get_buffer2`, with the pool as its `opaque`). A
// picture that does not fit a buffer, or is in another format, comes from FFmpeg's own allocator
// instead. Pictures may outlive the pool: their buffers are freed with the last of them.
class PicturePool {
public:
    // Buffers for pictures up to width × height, with the margins decoders ask for.
    PicturePool(int width, int height);
    ~PicturePool();
    PicturePool(const PicturePool&) = delete;
    PicturePool& operator=(const PicturePool&) = delete;

    // Makes `count` buffers and writes every page of them, on up to `threads` threads.
    void warm(int count, int threads);

    static int getBuffer(AVCodecContext* context, AVFrame* frame, int flags);

    // How many buffers were ever made; for tests.
    int madeCount() const;

private:
    size_t bufferSize_ = 0;
    AVBufferPool* pool_ = nullptr;
    std::atomic<int> made_ = 0;
};

} // namespace kit::ffmpeg
