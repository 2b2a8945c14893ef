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
    FramePool(int width, int height) : width_(width), height_(height) {}

    // A new reference to a writable frame, allocated only while the pool is still growing to the
    // pipeline's depth.
    Result<ffmpeg::Frame> acquire();

private:
    int width_;
    int height_;
    std::mutex mutex_;
    std::vector<ffmpeg::Frame> frames_;
};

} // namespace kit::exporting
