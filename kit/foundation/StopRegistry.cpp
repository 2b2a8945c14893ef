#include "kit/foundation/StopRegistry.h"

#include "kit/foundation/Assert.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace kit {

namespace {

using StopRegistry::stageCount;

struct Stops {
    std::mutex mutex;
    std::array<std::function<void()>, stageCount> byStage;
};

// Never freed: a stop may be set or run from an exit handler after static destructors have begun.
Stops& stops()
{
    static auto* registered = new Stops;
    return *registered;
}

void stopAllAtExit()
{
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(StopRegistry::stopAll); });
}

// What the signal handler may touch: write(2) on a pipe the watching thread reads.
std::atomic<int> signalPipeInput = -1;

void noteSignal(int signal)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] ssize_t ignored = ::write(signalPipeInput.load(), &number, 1);
    errno = savedErrno;
}

bool handledOrIgnored(int signal)
{
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0
        || current.sa_handler != SIG_DFL;
}

// Waits for a signal for the rest of the process's life: detached, it keeps nobody's exit waiting.
void watchSignals(int pipeOutput)
{
    ::pthread_setname_np(::pthread_self(), "quit signals");
    unsigned char number = 0;
    while (::read(pipeOutput, &number, 1) != 1) {
    }
    StopRegistry::stopAll();
    // The signal again, now with its own action, so that whoever waits for the process sees it end by it.
    std::signal(number, SIG_DFL);
    ::kill(::getpid(), number);
}

} // namespace

void StopRegistry::set(Stage stage, std::function<void()> stop)
{
    stopAllAtExit();
    std::lock_guard lock(stops().mutex);
    stops().byStage[static_cast<size_t>(stage)] = std::move(stop);
}

void StopRegistry::stopAll()
{
    for (size_t stage = 0; stage < stageCount; ++stage) {
        std::function<void()> stop;
        {
            // Copied out, so that a stop may set stops without waiting for itself.
            std::lock_guard lock(stops().mutex);
            stop = stops().byStage[stage];
        }
        if (stop)
            stop();
    }
}

void StopRegistry::stopAllOnSignals(std::initializer_list<int> signalNumbers)
{
    static std::once_flag once;
    std::call_once(once, [signalNumbers] {
        int ends[2];
        const bool made = ::pipe2(ends, O_CLOEXEC) == 0;
        KIT_ASSERT(made, "the quit signals' pipe cannot be made");
        signalPipeInput.store(ends[1]);
        std::thread(watchSignals, ends[0]).detach();
        for (int signal : signalNumbers) {
            if (handledOrIgnored(signal))
                continue;
            struct sigaction action {};
            action.sa_handler = noteSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            ::sigaction(signal, &action, nullptr);
        }
    });
}

} // namespace kit
