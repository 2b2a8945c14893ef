#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kit {

class Timer;

// The main dispatch queue. Safe from any thread.
namespace MainQueue {
void async(std::function<void()> task);
void asyncAfter(double delaySeconds, std::function<void()> task);
} // namespace MainQueue

// The loop has one mode; `common` is accepted where the platform would name it, and behaves the same.
enum class RunLoopMode { defaultMode, common };

// The main thread's run loop: main-queue tasks, delayed tasks and timers, all on one thread, in order.
// Other threads reach it only through `MainQueue::async`. Due times are read on `Clock::current()`'s
// media clock; work due at the same time runs in the order it was scheduled.
class RunLoop {
public:
    static RunLoop& main();

    // Runs every task and timer that is due now (by the current clock), including tasks that those tasks
    // post for now; returns how many ran. "Now" is read once when the pass starts, so a slow repeating
    // timer on the real clock cannot keep a pass from ending.
    int runDueTasks();
    // The clock time of the next due task or timer, when there is one.
    bool nextDueTime(double& when) const;
    // Blocks the calling (main) thread until work is posted or `timeoutSeconds` pass.
    void waitForWork(double timeoutSeconds);
    // Called by whoever drives the loop (the desktop shell) to be told that work was added, so it can
    // run the loop or re-arm its wake-up for `nextDueTime`; the callback may run on any thread.
    void setWakeUpHandler(std::function<void()> handler);
    bool isMainThread() const;
    // Makes the calling thread the main thread (the harness does this for each test).
    void adoptCurrentThreadAsMain();
    // Drops all pending work (between tests); timers that were scheduled become invalid.
    void reset();

    // Schedules a timer made by `Timer::make`; a timer that is already scheduled stays as it is.
    void addTimer(const std::shared_ptr<Timer>& timer, RunLoopMode mode = RunLoopMode::defaultMode);

    // With a `VirtualClock` installed: moves the clock forward by `seconds`, stopping at each due time on
    // the way and running what falls due there, in order. A 0.1 s repeating timer fires 5 times in
    // advance(0.5).
    void advance(double seconds);
    // Runs the loop, waiting for work posted from other threads, until `condition` holds (true) or
    // `timeoutSeconds` of real time have passed (false). The clock is not moved.
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds);

private:
    friend class Timer;
    friend void MainQueue::async(std::function<void()>);
    friend void MainQueue::asyncAfter(double, std::function<void()>);

    struct Ticket {
        double due = 0;
        std::uint64_t sequence = 0;
    };
    Ticket post(double due, std::function<void()> task);
    Ticket postTimer(double due, std::shared_ptr<Timer> timer);
    void cancel(Ticket ticket);

    RunLoop() = default;
};

} // namespace kit
