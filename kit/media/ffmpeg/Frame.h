#pragma once

#include "kit/foundation/Assert.h"

extern "C" {
#include <libavutil/frame.h>
}

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

#include <utility>

namespace kit::ffmpeg {

// FFmpeg counts a buffer's references with atomics inside the library, where the thread sanitizer does
// not look. A reference dropped on one thread and a buffer then found writable on another (FramePool) are
// ordered by that count; these tell the sanitizer so. They cost nothing in other builds.
inline void announceReleased(const AVFrame& frame)
{
#if defined(__SANITIZE_THREAD__)
    for (AVBufferRef* buffer : frame.buf)
        if (buffer)
            __tsan_release(buffer->data);
#else
    (void)frame;
#endif
}

inline void announceAcquired(const AVFrame& frame)
{
#if defined(__SANITIZE_THREAD__)
    for (AVBufferRef* buffer : frame.buf)
        if (buffer)
            __tsan_acquire(buffer->data);
#else
    (void)frame;
#endif
}

// Owns one AVFrame (and, while it holds one, a reference to its buffers).
class Frame {
public:
    Frame() : frame_(av_frame_alloc()) { KIT_ASSERT(frame_, "out of memory allocating a frame"); }
    ~Frame()
    {
        if (frame_)
            announceReleased(*frame_);
        av_frame_free(&frame_);
    }
    Frame(Frame&& other) noexcept : frame_(std::exchange(other.frame_, nullptr)) {}
    Frame& operator=(Frame&& other) noexcept
    {
        std::swap(frame_, other.frame_);
        return *this;
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    AVFrame* get() const { return frame_; }
    AVFrame* operator->() const { return frame_; }
    bool isEmpty() const { return frame_->buf[0] == nullptr && frame_->data[0] == nullptr; }
    void unref()
    {
        announceReleased(*frame_);
        av_frame_unref(frame_);
    }
    // Moves the other frame's buffers here, leaving it empty.
    void takeFrom(Frame& other)
    {
        unref();
        av_frame_move_ref(frame_, other.frame_);
    }
    // A new reference to the same buffers.
    Frame clone() const
    {
        Frame copy;
        int status = av_frame_ref(copy.frame_, frame_);
        KIT_ASSERT(status >= 0, "out of memory referencing a frame");
        return copy;
    }

private:
    AVFrame* frame_;
};

} // namespace kit::ffmpeg
