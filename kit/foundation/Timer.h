#pragma once

#include "kit/foundation/RunLoop.h"

#include <functional>
#include <memory>

namespace kit {

// A run-loop timer. A repeating timer keeps firing until invalidated, also from inside its own callback.
// The run loop holds a scheduled timer strongly until it is invalidated (or, for a one-shot, has fired);
// invalidating also releases the block. Timers belong to the main thread.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    // Schedules the timer on the main run loop; it first fires `interval` seconds from now.
    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, std::function<void(Timer&)> block);
    // A timer that waits for `RunLoop::addTimer`.
    static std::shared_ptr<Timer> make(double interval, bool repeats, std::function<void(Timer&)> block);

    void invalidate();
    bool isValid() const;
    double timeInterval() const;
    void fire(); // runs the block now without changing the schedule; a one-shot is then invalidated

    // Implementation detail for the run loop.
    struct State;
    explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    friend class RunLoop;
    void schedule();
    void fireScheduled();
    void scheduleNextFire();
    void dropFromRunLoop();
    void runBlock();

    std::shared_ptr<State> state_;
};

} // namespace kit
