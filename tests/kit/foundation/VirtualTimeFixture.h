#pragma once

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace kit::testing {

// Stops the test program when a test hangs, so that a run-loop fault fails fast.
class Watchdog {
public:
    explicit Watchdog(double seconds)
        : thread_([this, seconds] {
            std::unique_lock lock(mutex_);
            if (!done_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return finished_; })) {
                std::fprintf(stderr, "watchdog: test hung for %.0f s\n", seconds);
                std::abort();
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// Each test starts on an empty main run loop driven by its own virtual clock.
class VirtualTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<VirtualClock>();
        Clock::setCurrent(clock);
        RunLoop::main().adoptCurrentThreadAsMain();
        RunLoop::main().reset();
    }
    void TearDown() override
    {
        RunLoop::main().reset();
        RunLoop::main().setWakeUpHandler(nullptr);
    }

    double elapsed() const { return clock->mediaTime() - 1000; }

    std::shared_ptr<VirtualClock> clock;
    Watchdog watchdog{20};
};

} // namespace kit::testing
