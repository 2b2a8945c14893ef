#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace kit::exporting {

// Hands items from one pipeline stage to the next. A full queue holds the producer back, which is what
// keeps the export's memory flat however long the video is.
template <class T>
class BoundedQueue {
public:
    explicit BoundedQueue(size_t capacity) : capacity_(capacity) {}

    // False when the queue was cancelled: the item is dropped.
    bool push(T item)
    {
        std::unique_lock lock(mutex_);
        notFull_.wait(lock, [&] { return items_.size() < capacity_ || cancelled_; });
        if (cancelled_)
            return false;
        items_.push_back(std::move(item));
        notEmpty_.notify_one();
        return true;
    }

    // None once the queue is finished and empty, or cancelled.
    std::optional<T> pop()
    {
        std::unique_lock lock(mutex_);
        notEmpty_.wait(lock, [&] { return !items_.empty() || finished_ || cancelled_; });
        if (cancelled_ || items_.empty())
            return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        notFull_.notify_one();
        return item;
    }

    // The producer is done; the consumer drains what is left.
    void finish()
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        notEmpty_.notify_all();
    }

    // Wakes both sides and drops what is queued.
    void cancel()
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        items_.clear();
        notEmpty_.notify_all();
        notFull_.notify_all();
    }

private:
    size_t capacity_;
    std::mutex mutex_;
    std::condition_variable notEmpty_;
    std::condition_variable notFull_;
    std::deque<T> items_;
    bool finished_ = false;
    bool cancelled_ = false;
};

} // namespace kit::exporting
