/*
 * Serialises console output through one process-wide mutex and mirrors each printed line into the
 * newest capture. Captures form a stack linked through previous_. The constructor pushes a capture
 * and the destructor unlinks it, both under the output mutex. Each capture has its own mutex for
 * the lines it records.
 */
#include "kit/foundation/Console.h"

#include <algorithm>
#include <cstdio>

namespace kit::console {
namespace {

std::mutex& outputMutex()
{
    static auto* mutex = new std::mutex; // never destroyed: lines may be printed during static destruction
    return *mutex;
}

Capture* activeCapture = nullptr; // guarded by outputMutex()

} // namespace

void print(std::string_view line)
{
    std::lock_guard lock(outputMutex());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    // Recorded while the output mutex is held, so the capture cannot be destroyed between this
    // check and the call.
    if (activeCapture)
        activeCapture->record(line);
}

Capture::Capture()
{
    std::lock_guard lock(outputMutex());
    previous_ = activeCapture;
    activeCapture = this;
}

Capture::~Capture()
{
    std::lock_guard lock(outputMutex());
    if (activeCapture == this) {
        // In the usual case the newest capture ends first, and the one before it becomes active
        // again.
        activeCapture = previous_;
        return;
    }
    // Captures ended out of order: unlink this one wherever it sits.
    for (auto* capture = activeCapture; capture; capture = capture->previous_) {
        // Suppose captures A and then B are made, and A ends first. B's previous_ is then pointed
        // past A to whatever A pointed to.
        if (capture->previous_ == this) {
            capture->previous_ = previous_;
            break;
        }
    }
}

void Capture::record(std::string_view line)
{
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
}

std::vector<std::string> Capture::lines() const
{
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller reads the lines without holding the lock.
    return lines_;
}

bool Capture::contains(std::string_view line) const
{
    std::lock_guard lock(mutex_);
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

void Capture::clear()
{
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace kit::console
