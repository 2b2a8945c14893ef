#include "kit/foundation/GlobalQueue.h"

#include <condition_variable>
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

} // namespace

void GlobalQueue::async(std::function<void()> task) { pool().add(std::move(task)); }

bool GlobalQueue::isIdle() { return pool().isIdle(); }

} // namespace kit
