#include "kit/foundation/BackgroundWriter.h"

#include "kit/foundation/Assert.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kit {
namespace {

// What the signal handler may touch: lock-free atomics and write(2).
std::atomic<int> pendingSignal = 0;
std::atomic<int> signalWakeDescriptor = -1;

void noteSignal(int signal)
{
    const int savedErrno = errno;
    pendingSignal.store(signal);
    const std::uint64_t one = 1;
    if (const int descriptor = signalWakeDescriptor.load(); descriptor >= 0)
        [[maybe_unused]] ssize_t ignored = ::write(descriptor, &one, sizeof one);
    errno = savedErrno;
}

bool handledOrIgnored(int signal)
{
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0
        || current.sa_handler != SIG_DFL;
}

} // namespace

BackgroundWriter::BackgroundWriter(std::chrono::milliseconds interval, std::function<void()> write)
    : interval_(interval), write_(std::move(write)), wakeDescriptor_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    KIT_ASSERT(wakeDescriptor_ >= 0, "the background writer cannot make its wake-up descriptor");
    thread_ = std::thread([this] { run(); });
}

BackgroundWriter::~BackgroundWriter()
{
    stop();
    int expected = wakeDescriptor_;
    signalWakeDescriptor.compare_exchange_strong(expected, -1);
    ::close(wakeDescriptor_);
}

void BackgroundWriter::markChanged()
{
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

void BackgroundWriter::writeBeforeEndingOn(std::initializer_list<int> signalNumbers)
{
    signalWakeDescriptor.store(wakeDescriptor_);
    for (int signal : signalNumbers) {
        if (handledOrIgnored(signal))
            continue;
        struct sigaction action {};
        action.sa_handler = noteSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

void BackgroundWriter::run()
{
    ::pthread_setname_np(::pthread_self(), "defaults writer");
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastWrite = Clock::now() - interval_;
    for (;;) {
        int timeoutMs = -1;
        if (changed_.load()) {
            const Clock::time_point now = Clock::now(), due = lastWrite + interval_;
            if (now >= due) {
                changed_.store(false);
                if (!writeUnlessStopped())
                    return;
                lastWrite = now;
                continue;
            }
            timeoutMs = int(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
        }
        waitForWakeUp(timeoutMs);
        if (const int signal = pendingSignal.exchange(0))
            endProcessAfterWriting(signal);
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

void BackgroundWriter::endProcessAfterWriting(int signal)
{
    writeUnlessStopped();
    // The signal again, now with its own action, so that whoever waits for the process sees it end by it.
    std::signal(signal, SIG_DFL);
    ::kill(::getpid(), signal);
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
    [[maybe_unused]] ssize_t ignored = ::read(wakeDescriptor_, &count, sizeof count);
}

} // namespace kit
