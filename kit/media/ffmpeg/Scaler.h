#pragma once

#include "kit/foundation/Result.h"

#include <cstdint>

struct AVFrame;
struct SwsContext;

namespace kit::ffmpeg {

// Owns a SwsContext: scales a frame and converts it to 8-bit BGRA (QImage's ARGB32 in memory), with the
// frame's own colour matrix and range. The context is reused while the frame's shape stays the same.
class Scaler {
public:
    Scaler() = default;
    ~Scaler();
    Scaler(const Scaler&) = delete;
    Scaler& operator=(const Scaler&) = delete;

    Result<void> scaleToBGRA(const AVFrame& frame, int width, int height, uint8_t* destination, int stride);

private:
    SwsContext* context_ = nullptr;
};

} // namespace kit::ffmpeg
