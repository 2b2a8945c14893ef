#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace kit {

// A thread of its own that runs `write` after changes were marked, at most once every `interval`: a burst
// of changes costs one write, and whoever marks a change never waits for it. `write` takes whatever is
// newest when it runs, so a change marked while it runs is covered by the next one.
class BackgroundWriter {
public:
    BackgroundWriter(std::chrono::milliseconds interval, std::function<void()> write);
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Cheap: an atomic exchange, and one wake-up of the thread when it was idle.
    void markChanged();
    // Waits for a write under way and for the thread to end; none runs after this returns. For the end of
    // the process as for the writer's own end.
    void stop();

private:
    void run();
    void wake() const;
    void waitForWakeUp(int timeoutMs) const;
    // False once stopped.
    bool writeUnlessStopped();

    const std::chrono::milliseconds interval_;
    const std::function<void()> write_;
    const int wakeDescriptor_;
    std::atomic<bool> changed_ = false;
    std::mutex writing_;
    bool stopped_ = false; // guarded by writing_
    std::thread thread_;
};

} // namespace kit
