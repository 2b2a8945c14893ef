#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/ffmpeg/FFmpeg.h"

#include <mutex>
#include <vector>

namespace kit::exporting {

// Output pictures reused frame after frame: a frame is handed out again once every other reference to
// it (the queue's, the encoder's) has gone. Safe to use from several threads.
class FramePool {
public:
    // Far more than the pipeline ever holds (each picture worker's two, the queue to x264, the one being
    // encoded): a pool this full means frames are not given back, which must not grow without end.
    static constexpr size_t maximumCount = 32;

    FramePool(int width, int height) : width_(width), height_(height) {}

    // A new reference to a writable frame, allocated only while the pool is still growing to the
    // pipeline's depth; an error when every one of `maximumCount` frames is still in use.
    Result<ffmpeg::Frame> acquire();

private:
    int width_;
    int height_;
    std::mutex mutex_;
    std::vector<ffmpeg::Frame> frames_;
};

} // namespace kit::exporting
