#pragma once

#include "kit/foundation/Result.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

struct AVFormatContext;

namespace kit::ffmpeg {

// Owns an AVFormatContext opened for reading one movie file. Probing is bounded (size, duration and a
// deadline per blocking call), so a file that is not a movie fails instead of hanging; `cancel()` from
// any thread ends a blocking read with a cancellation error.
class InputFormat {
public:
    // With `onlyStream`, that stream alone is probed and read; the others are discarded from the start.
    static Result<std::unique_ptr<InputFormat>> open(const std::string& path, int onlyStream = -1);
    ~InputFormat();
    InputFormat(const InputFormat&) = delete;
    InputFormat& operator=(const InputFormat&) = delete;

    AVFormatContext* get() const { return context_; }
    AVFormatContext* operator->() const { return context_; }

    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    // Restarts the per-call deadline; called before each blocking call.
    void armDeadline();

private:
    InputFormat() = default;
    static int interruptCallback(void* opaque);

    AVFormatContext* context_ = nullptr;
    std::atomic<bool> cancelled_ = false;
    std::atomic<std::chrono::steady_clock::rep> deadline_ = 0;
};

} // namespace kit::ffmpeg
