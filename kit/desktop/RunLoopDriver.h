#pragma once

#include <functional>
#include <memory>

class QObject;
class QTimer;

namespace kit::desktop {

// Runs kit's main run loop inside Qt's event loop: due tasks and timers run from a Qt timer armed for the
// next due time, and work posted from any thread wakes the loop through a queued call onto the Qt main
// thread. Lives on the main thread; after it is destroyed, late posts from other threads are harmless.
class RunLoopDriver {
public:
    // `afterTurn` runs after each pass over the due work (the shell looks for new windows there).
    explicit RunLoopDriver(std::function<void()> afterTurn = {});
    ~RunLoopDriver();
    RunLoopDriver(const RunLoopDriver&) = delete;
    RunLoopDriver& operator=(const RunLoopDriver&) = delete;

    // Installs the wake-up handler and runs a first pass soon.
    void start();
    // Removes the wake-up handler; nothing runs after this returns.
    void stop();

private:
    struct WakeChannel;

    void turn();
    void arm();

    std::function<void()> afterTurn_;
    std::unique_ptr<QObject> context_;
    std::unique_ptr<QTimer> timer_;
    std::shared_ptr<WakeChannel> channel_;
};

} // namespace kit::desktop
