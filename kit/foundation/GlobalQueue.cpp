#include "kit/foundation/GlobalQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace kit {

namespace {

constexpr unsigned workerCount = 4;

class WorkerPool {
public:
    WorkerPool()
    {
        for (unsigned i = 0; i < workerCount; ++i)
            workers_.emplace_back([this] { work(); });
    }

    // At exit: tasks not yet started are dropped, running ones are waited for.
    ~WorkerPool()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            outstanding_ -= tasks_.size();
            tasks_.clear();
        }
        wake_.notify_all();
        for (auto& worker : workers_)
            worker.join();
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
    std::vector<std::thread> workers_;
};

WorkerPool& pool()
{
    static WorkerPool workers;
    return workers;
}

} // namespace

void GlobalQueue::async(std::function<void()> task) { pool().add(std::move(task)); }

bool GlobalQueue::isIdle() { return pool().isIdle(); }

} // namespace kit
