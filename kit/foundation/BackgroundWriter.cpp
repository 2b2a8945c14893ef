/*
 * Runs a worker thread that sleeps on an eventfd and calls the write callback once a change is
 * flagged and an interval has passed since the last write. markChanged sets an atomic flag and
 * signals the eventfd. stop sets stopped_ under writing_ and signals too. Because the writing_
 * mutex is held both around each write and while stopped_ is changed, the thread ends either
 * before a write or after the one under way.
 */
#include "kit/foundation/BackgroundWriter.h"

#include "kit/foundation/Assert.h"

#include <cstdint>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kit {

BackgroundWriter::BackgroundWriter(std::chrono::milliseconds interval, std::function<void()> write)
    : interval_(interval), write_(std::move(write)), wakeDescriptor_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    KIT_ASSERT(wakeDescriptor_ >= 0, "the background writer cannot make its wake-up descriptor");
    thread_ = std::thread([this] { run(); });
}

BackgroundWriter::~BackgroundWriter()
{
    stop();
    ::close(wakeDescriptor_);
}

void BackgroundWriter::markChanged()
{
    // Only the change from false to true signals; further marks made before the thread clears the
    // flag add nothing.
    if (!changed_.exchange(true))
        wake();
}

void BackgroundWriter::stop()
{
    {
        std::lock_guard lock(writing_);
        stopped_ = true;
    }
    wake();
    // Woken, the thread only returns; a thread left unjoined at exit would be reported as leaked.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void BackgroundWriter::run()
{
    ::pthread_setname_np(::pthread_self(), "defaults writer");
    using Clock = std::chrono::steady_clock;
    // Starting one interval in the past lets the first change be written at once.
    Clock::time_point lastWrite = Clock::now() - interval_;
    for (;;) {
        // -1 makes poll wait with no time limit until a wake-up arrives.
        int timeoutMs = -1;
        if (changed_.load()) {
            const Clock::time_point now = Clock::now(), due = lastWrite + interval_;
            if (now >= due) {
                // Cleared before the write, so a change marked during the write sets it again and
                // brings another write.
                changed_.store(false);
                if (!writeUnlessStopped())
                    return;
                lastWrite = now;
                continue;
            }
            // Rounded up so the thread does not wake just before the due time: 2.3 ms left becomes
            // a 3 ms wait.
            timeoutMs = int(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
        }
        waitForWakeUp(timeoutMs);
        std::lock_guard lock(writing_);
        if (stopped_)
            return;
    }
}

bool BackgroundWriter::writeUnlessStopped()
{
    std::lock_guard lock(writing_);
    if (stopped_)
        return false;
    write_();
    return true;
}

void BackgroundWriter::wake() const
{
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakeDescriptor_, &one, sizeof one);
}

void BackgroundWriter::waitForWakeUp(int timeoutMs) const
{
    pollfd descriptor{wakeDescriptor_, POLLIN, 0};
    ::poll(&descriptor, 1, timeoutMs);
    std::uint64_t count = 0;
    // Reading resets the eventfd counter so that later polls block again. The descriptor is
    // non-blocking, so after a timeout with nothing to read this returns at once.
    [[maybe_unused]] ssize_t ignored = ::read(wakeDescriptor_, &count, sizeof count);
}

} // namespace kit
