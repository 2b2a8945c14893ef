/*
 * Keeps the process's one queue of tasks and timers in a mutex-guarded map, ordered by due time
 * and then by posting sequence. Any thread posts through insertEntry, which wakes waitForWork and
 * the installed wake-up handler. Only the main thread drains the queue: runDueTasks takes one
 * entry at a time under the lock and runs it unlocked, so it may post or cancel more. advance
 * steps a VirtualClock from due time to due time, and runUntil alternates draining with short
 * waits.
 */
#include "kit/foundation/RunLoop.h"

#include "kit/foundation/Assert.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Timer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kit {
namespace {

// Sums of timer intervals carry rounding; work due within this of "now" counts as due.
constexpr double dueTolerance = 1e-9;
// How often `runUntil` looks at its condition while nothing is posted.
constexpr double conditionPollSeconds = 0.002;

// Captured during static initialization, so the thread that runs it counts as main until
// adoptCurrentThreadAsMain.
const std::thread::id startupThread = std::this_thread::get_id();

struct Entry {
    std::function<void()> task;
    std::shared_ptr<Timer> timer;
};

using Key = std::pair<double, std::uint64_t>;

struct LoopState {
    mutable std::mutex mutex;
    std::condition_variable workPosted;
    std::map<Key, Entry> entries;
    std::uint64_t nextSequence = 0;
    // Set by each insertion and cleared after each wait, so work posted between two waits still
    // ends the next wait at once.
    bool postedSinceWait = false;
    std::thread::id mainThread = startupThread;
    // Shared so that insertEntry can call its copy outside the lock even if setWakeUpHandler
    // replaces it meanwhile.
    std::shared_ptr<std::function<void()>> wakeUpHandler;
};

LoopState& state()
{
    static auto* instance = new LoopState; // never destroyed: tasks may be posted during static destruction
    return *instance;
}

double now()
{
    return Clock::current().mediaTime();
}

} // namespace

RunLoop& RunLoop::main()
{
    static RunLoop loop;
    return loop;
}

namespace {

Key insertEntry(double due, Entry entry)
{
    auto& s = state();
    Key key;
    std::shared_ptr<std::function<void()>> handler;
    {
        std::lock_guard lock(s.mutex);
        // The sequence breaks ties: two posts due at 1.0 get keys (1.0, 7) and (1.0, 8) and run in
        // that order.
        key = {due, s.nextSequence++};
        s.entries.emplace(key, std::move(entry));
        s.postedSinceWait = true;
        handler = s.wakeUpHandler;
    }
    // Notified and called after the lock is released, so a handler that reads or posts to the loop
    // does not deadlock on the mutex.
    s.workPosted.notify_all();
    if (handler && *handler)
        (*handler)();
    return key;
}

} // namespace

RunLoop::Ticket RunLoop::post(double due, std::function<void()> task)
{
    auto key = insertEntry(due, Entry{std::move(task), nullptr});
    return {key.first, key.second};
}

RunLoop::Ticket RunLoop::postTimer(double due, std::shared_ptr<Timer> timer)
{
    auto key = insertEntry(due, Entry{nullptr, std::move(timer)});
    return {key.first, key.second};
}

void RunLoop::cancel(Ticket ticket)
{
    auto& s = state();
    Entry removed; // destroyed after the lock is released: it may own the last reference to anything
    std::lock_guard lock(s.mutex);
    // The ticket holds the exact key, so a task that already ran, or was dropped by reset, is
    // simply not found.
    auto found = s.entries.find(Key{ticket.due, ticket.sequence});
    if (found == s.entries.end())
        return;
    removed = std::move(found->second);
    s.entries.erase(found);
}

int RunLoop::runDueTasks()
{
    KIT_ASSERT(isMainThread(), "the run loop runs on the main thread");
    auto& s = state();
    // The limit is fixed for the pass; on a virtual clock that has not moved, a task posted during
    // the pass is due at the same time and runs in it.
    double limit = now() + dueTolerance;
    int count = 0;
    for (;;) {
        Entry entry;
        {
            std::lock_guard lock(s.mutex);
            if (s.entries.empty() || s.entries.begin()->first.first > limit)
                break;
            entry = std::move(s.entries.begin()->second);
            s.entries.erase(s.entries.begin());
        }
        if (entry.timer)
            entry.timer->fireScheduled();
        else
            entry.task();
        ++count;
    }
    return count;
}

bool RunLoop::nextDueTime(double& when) const
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.entries.empty())
        return false;
    when = s.entries.begin()->first.first;
    return true;
}

void RunLoop::waitForWork(double timeoutSeconds)
{
    auto& s = state();
    std::unique_lock lock(s.mutex);
    // Returns at once if something was posted since the last wait; a negative timeout is treated
    // as zero.
    s.workPosted.wait_for(lock, std::chrono::duration<double>(std::max(timeoutSeconds, 0.0)),
        [&] { return s.postedSinceWait; });
    s.postedSinceWait = false;
}

void RunLoop::setWakeUpHandler(std::function<void()> handler)
{
    auto& s = state();
    auto shared = std::make_shared<std::function<void()>>(std::move(handler));
    std::lock_guard lock(s.mutex);
    s.wakeUpHandler = std::move(shared);
}

bool RunLoop::isMainThread() const
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.mainThread == std::this_thread::get_id();
}

void RunLoop::adoptCurrentThreadAsMain()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.mainThread = std::this_thread::get_id();
}

void RunLoop::reset()
{
    auto& s = state();
    std::map<Key, Entry> dropped;
    {
        std::lock_guard lock(s.mutex);
        // Swapped out under the lock and handled after it, so dropFromRunLoop runs without holding
        // the mutex.
        dropped.swap(s.entries);
        s.postedSinceWait = false;
    }
    for (auto& [key, entry] : dropped) {
        if (entry.timer)
            entry.timer->dropFromRunLoop();
    }
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer, RunLoopMode)
{
    KIT_ASSERT(timer != nullptr, "addTimer needs a timer");
    timer->schedule();
}

void RunLoop::advance(double seconds)
{
    KIT_ASSERT(isMainThread(), "the run loop runs on the main thread");
    KIT_ASSERT(seconds >= 0, "time does not run backwards");
    auto clock = std::dynamic_pointer_cast<VirtualClock>(Clock::currentShared());
    KIT_ASSERT(clock != nullptr, "advance needs a virtual clock");
    const double target = clock->mediaTime() + seconds;
    runDueTasks();
    double next = 0;
    // The tolerance keeps sums' rounding from skipping work: a due time of 0.1 + 0.2 is
    // 0.30000000000000004, still inside advance(0.3) from 0.
    while (nextDueTime(next) && next <= target + dueTolerance) {
        // The clock only moves forward: overdue work runs without rewinding it, and each step is
        // capped at the target.
        if (next > clock->mediaTime())
            clock->setTime(std::min(next, target));
        runDueTasks();
    }
    // Even with nothing due, the clock ends exactly at the target, and a last pass runs what is
    // due there.
    if (target > clock->mediaTime())
        clock->setTime(target);
    runDueTasks();
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeoutSeconds)
{
    KIT_ASSERT(isMainThread(), "the run loop runs on the main thread");
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(timeoutSeconds));
    for (;;) {
        runDueTasks();
        if (condition())
            return true;
        const double remaining = duration<double>(deadline - steady_clock::now()).count();
        if (remaining <= 0)
            return false;
        // At most 2 ms between condition checks, less when a task falls due sooner: with 0.5 ms to
        // the next task it waits 0.5 ms, and an overdue task gives 0.
        double wait = std::min(remaining, conditionPollSeconds);
        double due = 0;
        if (nextDueTime(due))
            wait = std::clamp(due - now(), 0.0, wait);
        waitForWork(wait);
    }
}

namespace MainQueue {

void async(std::function<void()> task)
{
    KIT_ASSERT(task != nullptr, "a task is required");
    // Due now, so it runs on the loop's next pass, after entries already due.
    RunLoop::main().post(now(), std::move(task));
}

void asyncAfter(double delaySeconds, std::function<void()> task)
{
    KIT_ASSERT(task != nullptr, "a task is required");
    // A negative delay is treated as zero.
    RunLoop::main().post(now() + std::max(delaySeconds, 0.0), std::move(task));
}

} // namespace MainQueue

} // namespace kit
