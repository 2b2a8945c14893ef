#include "kit/foundation/GlobalQueue.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace kit {

namespace {

constexpr unsigned workerCount = 4;

class WorkerPool {
public:
    // The workers are never joined: the exit waits for no task. Whatever must end before the exit has a
    // stop of its own in the quit's sequence, which runs first.
    WorkerPool()
    {
        for (unsigned i = 0; i < workerCount; ++i)
            std::thread([this] { work(); }).detach();
    }

    // At exit: tasks not yet started are dropped, and a worker whose task ends takes no other.
    void stopTakingTasks()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            outstanding_ -= tasks_.size();
            tasks_.clear();
        }
        wake_.notify_all();
    }

    void add(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            ++outstanding_;
        }
        wake_.notify_one();
    }

    bool isIdle()
    {
        std::lock_guard lock(mutex_);
        return outstanding_ == 0;
    }

private:
    void work()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
                if (stopping_)
                    return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
            task = nullptr; // what it captured goes before the task counts as done
            std::lock_guard lock(mutex_);
            --outstanding_;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    size_t outstanding_ = 0; // waiting or running
    bool stopping_ = false;
};

// Never destroyed: a task may still run while the program's statics go.
WorkerPool& pool()
{
    static WorkerPool* workers = [] {
        auto* made = new WorkerPool;
        std::atexit([] { pool().stopTakingTasks(); });
        return made;
    }();
    return *workers;
}

// The tasks of one stage: how many run now, and how many stops there have been, so that a task queued
// before the last stop knows not to start.
class StageTasks {
public:
    std::function<void()> guarded(std::function<void()> task)
    {
        std::lock_guard lock(mutex_);
        return [this, task = std::move(task), stops = stops_]() mutable {
            if (!begin(stops))
                return;
            task();
            task = nullptr;
            end();
        };
    }

    void stopAndWait()
    {
        std::unique_lock lock(mutex_);
        ++stops_;
        ended_.wait(lock, [this] { return running_ == 0; });
    }

private:
    bool begin(std::uint64_t stopsWhenQueued)
    {
        std::lock_guard lock(mutex_);
        if (stopsWhenQueued != stops_)
            return false;
        ++running_;
        return true;
    }

    void end()
    {
        std::lock_guard lock(mutex_);
        if (--running_ == 0)
            ended_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    unsigned running_ = 0;
    std::uint64_t stops_ = 0;
};

// Never destroyed, as the pool: their stops may run at exit.
StageTasks& tasksOf(StopRegistry::Stage stage)
{
    static auto* byStage = new std::array<StageTasks, StopRegistry::stageCount>;
    static std::array<std::once_flag, StopRegistry::stageCount> registered;
    const auto index = static_cast<size_t>(stage);
    StageTasks& tasks = byStage->at(index);
    std::call_once(registered.at(index),
                   [stage, &tasks] { StopRegistry::set(stage, [&tasks] { tasks.stopAndWait(); }); });
    return tasks;
}

} // namespace

void GlobalQueue::async(std::function<void()> task) { pool().add(std::move(task)); }

void GlobalQueue::async(StopRegistry::Stage stage, std::function<void()> task)
{
    pool().add(tasksOf(stage).guarded(std::move(task)));
}

bool GlobalQueue::isIdle() { return pool().isIdle(); }

} // namespace kit
