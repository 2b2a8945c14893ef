#pragma once

#include <functional>
#include <memory>

namespace kit {

// A run-loop timer. A repeating timer keeps firing until invalidated, also from inside its own callback.
// The run loop holds a scheduled timer strongly until it is invalidated (or, for a one-shot, has fired).
class Timer : public std::enable_shared_from_this<Timer> {
public:
    static std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, std::function<void(Timer&)> block);

    void invalidate();
    bool isValid() const;
    double timeInterval() const;
    void fire(); // runs the block now without changing the schedule

    // Implementation detail for the run loop.
    struct State;
    explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

} // namespace kit
