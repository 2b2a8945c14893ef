#pragma once

#include <functional>
#include <memory>

namespace kit {

class Timer;

// The main thread's run loop: main-queue tasks, delayed tasks and timers, all on one thread, in order.
// Other threads reach it only through `MainQueue::async`.
class RunLoop {
public:
    static RunLoop& main();

    // Runs every task and timer that is due now (by the current clock), including tasks that those tasks
    // post for now; returns how many ran.
    int runDueTasks();
    // The clock time of the next due task or timer, when there is one.
    bool nextDueTime(double& when) const;
    // Blocks the calling (main) thread until work is posted from another thread or `timeoutSeconds` pass.
    void waitForWork(double timeoutSeconds);
    // Called by whoever drives the loop (the desktop shell) to be told that work was posted from another
    // thread; the callback may run on any thread.
    void setWakeUpHandler(std::function<void()> handler);
    bool isMainThread() const;
    // Makes the calling thread the main thread (the harness does this for each test).
    void adoptCurrentThreadAsMain();
    // Drops all pending work (between tests).
    void reset();
};

// The main dispatch queue.
namespace MainQueue {
void async(std::function<void()> task);
void asyncAfter(double delaySeconds, std::function<void()> task);
} // namespace MainQueue

} // namespace kit
