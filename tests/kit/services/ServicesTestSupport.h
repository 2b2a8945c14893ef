#pragma once

#include "kit/foundation/RunLoop.h"
#include "kit/graphics/GraphicsContext.h"
#include "kit/testing/Harness.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace kit::testing {

// What a background completion handed over, brought to the main thread as real callers do.
template <class T>
struct Completed {
    std::optional<T> value;
    std::atomic<bool> onBackgroundThread{false};

    std::function<void(T)> handler(std::thread::id mainThread)
    {
        return [this, mainThread](T result) {
            onBackgroundThread = std::this_thread::get_id() != mainThread;
            MainQueue::async([this, result = std::move(result)]() mutable { value = std::move(result); });
        };
    }
    bool await(Harness& harness) { return harness.runUntil([this] { return value.has_value(); }); }
};

// A picture of one colour; a translucent colour gives a picture with transparency.
inline Image filledImage(Size size, Color color, double scale = 1)
{
    GraphicsContext context(size, scale);
    context.fillRect({0, 0, size.width, size.height}, color);
    return context.image();
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

} // namespace kit::testing
