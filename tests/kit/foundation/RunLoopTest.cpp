/*
 * Exercises the main run loop under the virtual-time fixture. Work posted with MainQueue::async or
 * asyncAfter, and Timers scheduled on the loop, run only when advance() or runDueTasks() reaches
 * their due time, measured by the fixture's elapsed(). The tests pin down several behaviours:
 * order by due time and then by posting, timer repetition and invalidation, how long a timer's
 * block is kept, catch-up after a clock jump, reset(), and posts from other threads with their
 * wake-ups. The last tests wait on real time, and one installs a RealClock to check that due times
 * follow it.
 */
#include "VirtualTimeFixture.h"

#include "kit/foundation/Timer.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace kit {
namespace {

using RunLoopTest = testing::VirtualTimeTest;

TEST_F(RunLoopTest, DelaysRunAtTheirDueTimeInOrderAndFifoForEqualTimes)
{
    std::vector<std::pair<std::string, double>> ran;
    // record captures ran by reference and the name by value, so each task logs its own name and
    // the virtual time it actually ran at.
    auto record = [&](std::string name) { return [&, name] { ran.emplace_back(name, elapsed()); }; };
    MainQueue::asyncAfter(0.3, record("late"));
    MainQueue::asyncAfter(0.1, record("first of two"));
    MainQueue::asyncAfter(0.1, record("second of two"));
    MainQueue::async(record("now"));

    // 0.05 is past the immediate task but short of the 0.1 delays, so only "now" can run.
    RunLoop::main().advance(0.05);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].first, "now");

    RunLoop::main().advance(1);
    ASSERT_EQ(ran.size(), 4u);
    // The two 0.1 delays are due at the same time and must run in the order they were posted.
    EXPECT_EQ(ran[1].first, "first of two");
    EXPECT_EQ(ran[2].first, "second of two");
    EXPECT_EQ(ran[3].first, "late");
    EXPECT_NEAR(ran[1].second, 0.1, 1e-9);
    EXPECT_NEAR(ran[3].second, 0.3, 1e-9);
    // 0.05 plus 1 gives 1.05: advance moves the clock by the whole amount even after the last task
    // has run.
    EXPECT_NEAR(elapsed(), 1.05, 1e-9);
}

TEST_F(RunLoopTest, NothingRunsBeforeItIsDue)
{
    int ran = 0;
    MainQueue::asyncAfter(0.5, [&] { ++ran; });
    // Nothing is due at time 0, so runDueTasks reports zero tasks run.
    EXPECT_EQ(RunLoop::main().runDueTasks(), 0);
    RunLoop::main().advance(0.4999);
    EXPECT_EQ(ran, 0);
    // The second step reaches the 0.5 due time, and the task runs then and not earlier.
    RunLoop::main().advance(0.0001);
    EXPECT_EQ(ran, 1);
}

TEST_F(RunLoopTest, RepeatingTimerFiresOncePerIntervalAtExactTimes)
{
    std::vector<double> fires;
    auto timer = Timer::scheduledTimer(0.1, true, [&](Timer&) { fires.push_back(elapsed()); });
    // Over 0.5 at a 0.1 interval the timer fires at 0.1, 0.2, 0.3, 0.4 and 0.5, five times, each
    // exactly on its multiple.
    RunLoop::main().advance(0.5);
    ASSERT_EQ(fires.size(), 5u);
    for (size_t i = 0; i < fires.size(); ++i)
        EXPECT_NEAR(fires[i], 0.1 * double(i + 1), 1e-9);
    EXPECT_TRUE(timer->isValid());
    timer->invalidate();
    // After invalidate no further fires happen, however far the clock moves.
    RunLoop::main().advance(1);
    EXPECT_EQ(fires.size(), 5u);
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceThenIsInvalid)
{
    int fires = 0;
    auto timer = Timer::scheduledTimer(0.5, false, [&](Timer&) { ++fires; });
    RunLoop::main().advance(2);
    EXPECT_EQ(fires, 1);
    // A non-repeating timer invalidates itself after its single fire.
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, TimerInvalidatedInsideItsOwnCallbackStopsAndReleasesItsBlock)
{
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    int fires = 0;
    std::weak_ptr<Timer> weakTimer;
    {
        // The block holds the only other copy of captured, so watch shows when the block itself is
        // destroyed.
        auto timer = Timer::scheduledTimer(0.1, true, [&fires, captured](Timer& self) {
            if (++fires == 3)
                self.invalidate();
            EXPECT_TRUE(captured != nullptr); // still alive while the block runs
        });
        weakTimer = timer;
    }
    // From here on captured lives only inside the block, and the timer lives only in the run loop.
    captured.reset();
    EXPECT_FALSE(weakTimer.expired()) << "the run loop holds a scheduled timer";
    RunLoop::main().advance(1);
    // The third fire invalidates the timer from inside its own block, so the fires at 0.4 and
    // later never happen.
    EXPECT_EQ(fires, 3);
    EXPECT_TRUE(watch.expired());
    // Invalidation releases both the block, and with it captured, and the loop's hold on the
    // timer.
    EXPECT_TRUE(weakTimer.expired());
}

TEST_F(RunLoopTest, InvalidatingAnotherTimerFromACallbackStopsItsPendingFire)
{
    std::vector<std::string> ran;
    std::shared_ptr<Timer> second;
    auto first = Timer::scheduledTimer(0.2, false, [&](Timer&) {
        ran.push_back("first");
        // Both timers are due at 0.2; first was scheduled earlier, so it runs first and cancels
        // second before second fires.
        second->invalidate();
    });
    second = Timer::scheduledTimer(0.2, false, [&](Timer&) { ran.push_back("second"); });
    RunLoop::main().advance(1);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
}

TEST_F(RunLoopTest, DelayScheduledFromACallbackCountsFromThatCallback)
{
    std::vector<std::pair<std::string, double>> ran;
    auto timer = Timer::scheduledTimer(0.2, false, [&](Timer&) {
        ran.emplace_back("timer", elapsed());
        // The 0.3 delay counts from the callback's time of 0.2 and so falls due at 0.5, while the
        // async task runs at 0.2 in the same pass.
        MainQueue::asyncAfter(0.3, [&] { ran.emplace_back("delay", elapsed()); });
        MainQueue::async([&] { ran.emplace_back("async", elapsed()); });
    });
    RunLoop::main().advance(1);
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[1].first, "async");
    EXPECT_NEAR(ran[1].second, 0.2, 1e-9);
    EXPECT_EQ(ran[2].first, "delay");
    EXPECT_NEAR(ran[2].second, 0.5, 1e-9);
}

TEST_F(RunLoopTest, TaskPostedForNowRunsInTheSamePass)
{
    std::vector<int> ran;
    MainQueue::async([&] {
        ran.push_back(1);
        MainQueue::async([&] { ran.push_back(2); });
    });
    // The count includes the task posted during the pass, giving 2, because work due now runs
    // before runDueTasks returns.
    EXPECT_EQ(RunLoop::main().runDueTasks(), 2);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(RunLoopTest, ClockJumpSkipsMissedRepeatsInsteadOfBursting)
{
    int fires = 0;
    auto timer = Timer::scheduledTimer(0.1, true, [&](Timer&) { ++fires; });
    // Moves the clock without running anything, leaving ten intervals missed by the time
    // runDueTasks is called.
    clock->advanceBy(1.05);
    RunLoop::main().runDueTasks();
    EXPECT_EQ(fires, 1);
    RunLoop::main().advance(0.05);
    // The next fire stays on the original 0.1 grid: 1.05 plus 0.05 reaches 1.1.
    EXPECT_EQ(fires, 2) << "the phase of the timer is kept";
    timer->invalidate();
}

TEST_F(RunLoopTest, AddedTimerStartsWhenAddedAndIsNotScheduledTwice)
{
    int fires = 0;
    // Timer::make creates the timer without scheduling it, so the first second passes with no
    // fires.
    auto timer = Timer::make(0.8, true, [&](Timer&) { ++fires; });
    RunLoop::main().advance(1);
    EXPECT_EQ(fires, 0);
    RunLoop::main().addTimer(timer, RunLoopMode::common);
    RunLoop::main().addTimer(timer, RunLoopMode::common);
    // The timer is added at 1.0 and fires at 1.8 and 2.6; if the second addTimer had scheduled it
    // again, there would be four fires.
    RunLoop::main().advance(1.6);
    EXPECT_EQ(fires, 2);
    timer->invalidate();
}

TEST_F(RunLoopTest, FireRunsTheBlockWithoutMovingTheSchedule)
{
    std::vector<double> fires;
    auto repeating = Timer::scheduledTimer(0.5, true, [&](Timer&) { fires.push_back(elapsed()); });
    RunLoop::main().advance(0.2);
    // fire() runs the block at 0.2 and leaves the next scheduled fire at 0.5.
    repeating->fire();
    RunLoop::main().advance(0.3);
    ASSERT_EQ(fires.size(), 2u);
    EXPECT_NEAR(fires[0], 0.2, 1e-9);
    EXPECT_NEAR(fires[1], 0.5, 1e-9);
    repeating->invalidate();

    int oneShotFires = 0;
    auto oneShot = Timer::scheduledTimer(0.5, false, [&](Timer&) { ++oneShotFires; });
    // Firing a one-shot timer early uses up its single fire and invalidates it, so the scheduled
    // fire at 0.5 never comes.
    oneShot->fire();
    EXPECT_FALSE(oneShot->isValid());
    RunLoop::main().advance(1);
    EXPECT_EQ(oneShotFires, 1);
}

TEST_F(RunLoopTest, ResetDropsPendingWorkAndInvalidatesTimers)
{
    int ran = 0;
    MainQueue::asyncAfter(0.1, [&] { ++ran; });
    auto timer = Timer::scheduledTimer(0.1, true, [&](Timer&) { ++ran; });
    // reset discards both the pending delay and the timer's schedule before anything is due.
    RunLoop::main().reset();
    RunLoop::main().advance(1);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, WorkPostedFromOtherThreadsRunsOnTheMainThreadInPostingOrder)
{
    constexpr int threadCount = 4;
    constexpr int postsPerThread = 200;
    std::atomic<int> wakeUps = 0;
    // Counts how often the loop is woken; with 800 posts the check below expects at least one
    // wake-up per post.
    RunLoop::main().setWakeUpHandler([&] { ++wakeUps; });
    std::vector<std::vector<int>> seen(threadCount);
    int total = 0;
    bool allOnMain = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < postsPerThread; ++i) {
                MainQueue::async([&, t, i] {
                    // seen, total and allOnMain are touched only inside the posted tasks, so they
                    // stay on the main thread and need no lock as long as allOnMain holds.
                    allOnMain = allOnMain && RunLoop::main().isMainThread();
                    seen[t].push_back(i);
                    ++total;
                });
            }
        });
    }
    // runUntil keeps running tasks until all 4 × 200 = 800 have run, with a 10-second limit.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return total == threadCount * postsPerThread; }, 10));
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(allOnMain);
    for (auto& list : seen) {
        ASSERT_EQ(list.size(), size_t(postsPerThread));
        // Each thread's own posts must arrive in the order it made them, even though the threads
        // interleave.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    }
    EXPECT_GE(wakeUps.load(), threadCount * postsPerThread);
}

TEST_F(RunLoopTest, WaitingLoopWakesForAPostFromAnotherThread)
{
    std::thread worker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        MainQueue::async([] {});
    });
    auto started = std::chrono::steady_clock::now();
    // Waits up to 10 seconds but must return soon after the worker posts, about 30 ms later.
    RunLoop::main().waitForWork(10);
    auto waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    worker.join();
    EXPECT_LT(waited, 5.0);
    // The post that ended the wait is still pending and runs here.
    EXPECT_EQ(RunLoop::main().runDueTasks(), 1);
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterItsTimeoutWithoutMovingTheClock)
{
    bool never = false;
    MainQueue::asyncAfter(1, [&] { never = true; });
    // The 0.05 limit passes while waiting, and the virtual clock stays at 0, so the task due at 1
    // never runs.
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return never; }, 0.05));
    EXPECT_DOUBLE_EQ(elapsed(), 0);
}

TEST_F(RunLoopTest, DueTimesFollowTheRealClockWhenItIsInstalled)
{
    // From here on due times are measured on the real clock, so the 0.02 delay comes due without
    // advance().
    Clock::setCurrent(std::make_shared<RealClock>());
    bool ran = false;
    MainQueue::asyncAfter(0.02, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran; }, 5));
}

} // namespace
} // namespace kit
