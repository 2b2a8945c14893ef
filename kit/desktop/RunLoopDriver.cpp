#include "kit/desktop/RunLoopDriver.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace kit::desktop {

// Shared with the wake-up handler, which any thread may call at any time, also after the driver is gone.
struct RunLoopDriver::WakeChannel {
    std::mutex mutex;
    QObject* context = nullptr;    // null once the driver stops
    std::function<void()> wake;    // runs on the main thread
    std::atomic<bool> pending = false;

    void post()
    {
        if (pending.exchange(true))
            return;
        std::lock_guard lock(mutex);
        if (!context)
            return;
        QMetaObject::invokeMethod(context, [this] {
            pending = false;
            if (wake)
                wake();
        }, Qt::QueuedConnection);
    }
};

RunLoopDriver::RunLoopDriver(std::function<void()> afterTurn)
    : afterTurn_(std::move(afterTurn)), context_(std::make_unique<QObject>()),
      timer_(std::make_unique<QTimer>()), channel_(std::make_shared<WakeChannel>())
{
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, context_.get(), [this] { turn(); });
    channel_->context = context_.get();
    channel_->wake = [this] { turn(); };
}

RunLoopDriver::~RunLoopDriver() { stop(); }

void RunLoopDriver::start()
{
    std::weak_ptr<WakeChannel> weak = channel_;
    RunLoop::main().setWakeUpHandler([weak] {
        if (auto channel = weak.lock())
            channel->post();
    });
    channel_->post();
}

void RunLoopDriver::stop()
{
    RunLoop::main().setWakeUpHandler({});
    timer_->stop();
    std::lock_guard lock(channel_->mutex);
    channel_->context = nullptr;
}

void RunLoopDriver::turn()
{
    // A modal Qt loop opened by a task turns the loop from inside that task, as the platform's run loop
    // keeps running under a modal session.
    RunLoop::main().runDueTasks();
    if (afterTurn_)
        afterTurn_();
    arm();
}

void RunLoopDriver::arm()
{
    double due = 0;
    if (!RunLoop::main().nextDueTime(due)) {
        timer_->stop();
        return;
    }
    double waitMs = (due - Clock::current().mediaTime()) * 1000;
    timer_->start(int(std::clamp(std::ceil(waitMs), 0.0, double(std::numeric_limits<int>::max()))));
}

} // namespace kit::desktop
