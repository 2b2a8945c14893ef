/*
 * Checks the process-wide task queue in three ways: tasks run on worker threads and have released
 * their captures by the time the queue reports idle; a stop of a stage blocks until that stage's
 * running task ends and drops its queued ones; and process exit does not wait for a running task.
 * All tests share the one queue. Tasks are held back on a shared future until the test opens it,
 * and outcomes are only checked after waitUntilIdle.
 */
#include "kit/foundation/GlobalQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

namespace kit {
namespace {

// Polls every millisecond for up to five seconds and returns false on timeout, so a stuck queue
// fails an ASSERT instead of hanging the test.
bool waitUntilIdle()
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!GlobalQueue::isIdle()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(GlobalQueueTest, IdleOnlyOnceEveryTaskHasRunOffTheCallingThreadAndLetGoOfWhatItHeld)
{
    // Every task blocks on this gate, so all nine are still pending or running when the queue is
    // first asked whether it is idle.
    std::promise<void> opened;
    std::shared_future<void> gate = opened.get_future().share();
    std::atomic<int> ranElsewhere{0};
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> weakHeld = held;
    const auto caller = std::this_thread::get_id();
    // More tasks than workers, so that some wait while others run.
    for (int i = 0; i < 9; ++i) {
        GlobalQueue::async([gate, held, caller, &ranElsewhere] {
            gate.wait();
            if (std::this_thread::get_id() != caller)
                ++ranElsewhere;
        });
    }
    // From here on, only the task closures own the int, so the weak pointer expires only once
    // every closure has been destroyed.
    held.reset();
    // This must be false, because no task can get past the gate before set_value below.
    EXPECT_FALSE(GlobalQueue::isIdle());
    opened.set_value();

    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(ranElsewhere, 9);
    EXPECT_TRUE(weakHeld.expired()) << "the tasks' captures are gone by the time the queue is idle";
}

TEST(GlobalQueueTest, AQuitWaitsForTheRunningTasksOfItsStageAndDropsThoseNotStarted)
{
    std::atomic<bool> started = false, finished = false;
    // The task sleeps 300 ms after setting started, so the stop below comes while it is still
    // running.
    GlobalQueue::async(StopRegistry::Stage::photoWork, [&] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        finished = true;
    });
    // Spins until the task is running, so the stop cannot come while the task is still waiting in
    // the queue.
    while (!started)
        std::this_thread::yield();
    // The stop is expected to block until the running task of this stage ends, which is why
    // finished must already be true on return.
    StopRegistry::stopAll();
    EXPECT_TRUE(finished) << "the quit returned while the task still ran";

    // Every worker busy, so that the stage's next task waits in the queue when the quit comes.
    std::promise<void> opened;
    std::shared_future<void> gate = opened.get_future().share();
    for (int i = 0; i < 8; ++i)
        GlobalQueue::async([gate] { gate.wait(); });
    std::atomic<bool> ranAfterQuit = false;
    // Queued behind the eight gated tasks, this task cannot start before the stop, so the stop has
    // to drop it.
    GlobalQueue::async(StopRegistry::Stage::photoWork, [&] { ranAfterQuit = true; });
    StopRegistry::stopAll();
    // The gate opens only after the stop, so none of the workers frees up early enough to start
    // the stage's task.
    opened.set_value();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_FALSE(ranAfterQuit);

    std::atomic<bool> ranLater = false;
    // Queued after the stop returned, this task must run, so a stop does not block the stage's
    // later work.
    GlobalQueue::async(StopRegistry::Stage::photoWork, [&] { ranLater = true; });
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(ranLater) << "a task queued after the quit's stop runs";
}

// A task that would run on for half a minute: the process that started it ends at once all the same.
TEST(GlobalQueueTest, TheExitWaitsForNoRunningTask)
{
    // The threadsafe style re-runs the test binary for the child instead of forking this process,
    // which already has queue worker threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
            std::promise<void> running;
            GlobalQueue::async([&running] {
                running.set_value();
                std::this_thread::sleep_for(std::chrono::seconds(30));
            });
            running.get_future().wait();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The ten-second bound is far below the task's thirty-second sleep, so passing means exit did
    // not join that worker.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

} // namespace
} // namespace kit
