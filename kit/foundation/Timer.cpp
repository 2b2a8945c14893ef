/*
 * Implements run-loop timers whose shared State holds the interval, the block, the validity flags,
 * a fire count and the ticket the main RunLoop returned. schedule() anchors start at the current
 * media time, and scheduleNextFire() posts the next due time. fireScheduled() counts a fire, posts
 * the following one for a repeating timer, then runs the block. invalidate() drops the block and
 * cancels any outstanding ticket by its due time and sequence.
 */
#include "kit/foundation/Timer.h"

#include "kit/foundation/Assert.h"
#include "kit/foundation/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kit {
namespace {

// The platform's floor for intervals of zero or less.
constexpr double minimumInterval = 0.0001;

} // namespace

struct Timer::State {
    double interval = 0;
    bool repeats = false;
    std::shared_ptr<std::function<void(Timer&)>> block;
    bool valid = true;
    bool scheduled = false;
    // Fire times are start + n * interval, so repeats do not drift.
    double start = 0;
    std::uint64_t fires = 0;
    bool hasTicket = false;
    double ticketDue = 0;
    std::uint64_t ticketSequence = 0;
};

std::shared_ptr<Timer> Timer::make(double interval, bool repeats, std::function<void(Timer&)> block)
{
    KIT_ASSERT(block != nullptr, "a timer needs a block");
    auto state = std::make_shared<State>();
    // Zero, negative and NaN intervals all fall to the floor, so make(0, …) gets 0.0001.
    state->interval = interval > 0 ? interval : minimumInterval;
    state->repeats = repeats;
    state->block = std::make_shared<std::function<void(Timer&)>>(std::move(block));
    return std::make_shared<Timer>(std::move(state));
}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, std::function<void(Timer&)> block)
{
    auto timer = make(interval, repeats, std::move(block));
    timer->schedule();
    return timer;
}

void Timer::schedule()
{
    // Without this guard, a second schedule() would reset start and post a second ticket.
    if (!state_->valid || state_->scheduled)
        return;
    state_->scheduled = true;
    state_->start = Clock::current().mediaTime();
    state_->fires = 0;
    scheduleNextFire();
}

void Timer::scheduleNextFire()
{
    auto& s = *state_;
    double due = s.start + static_cast<double>(s.fires + 1) * s.interval;
    const double now = Clock::current().mediaTime();
    // With start 10, interval 1 and fires 2, due is 13. If now is 15.5, fires becomes 5 and due
    // becomes 16.
    if (due < now) {
        // Fire times missed while the loop was busy are skipped, not made up in a burst.
        s.fires = static_cast<std::uint64_t>(std::floor((now - s.start) / s.interval));
        due = s.start + static_cast<double>(s.fires + 1) * s.interval;
    }
    auto ticket = RunLoop::main().postTimer(due, shared_from_this());
    s.hasTicket = true;
    s.ticketDue = ticket.due;
    s.ticketSequence = ticket.sequence;
}

void Timer::fireScheduled()
{
    // The run loop's reference may go with this firing; this one keeps the timer alive until the
    // method returns.
    auto protector = shared_from_this();
    state_->hasTicket = false;
    if (!state_->valid)
        return;
    ++state_->fires;
    // The next fire is posted before the block runs, so an invalidate() inside the block finds
    // that ticket and cancels it.
    if (state_->repeats)
        scheduleNextFire();
    runBlock();
    if (!state_->repeats)
        invalidate();
}

void Timer::runBlock()
{
    auto block = state_->block; // survives an invalidate() from inside the block
    if (block)
        (*block)(*this);
}

void Timer::fire()
{
    // This is empty when no shared_ptr owns the timer; then nothing is kept alive beyond the
    // caller's own reference.
    auto protector = weak_from_this().lock();
    if (!state_->valid)
        return;
    runBlock();
    if (!state_->repeats)
        invalidate();
}

void Timer::invalidate()
{
    auto protector = weak_from_this().lock();
    state_->valid = false;
    state_->block.reset();
    if (state_->hasTicket) {
        state_->hasTicket = false;
        RunLoop::main().cancel({state_->ticketDue, state_->ticketSequence});
    }
}

// Clears the same state as invalidate() but sends no cancel to the run loop.
void Timer::dropFromRunLoop()
{
    state_->hasTicket = false;
    state_->valid = false;
    state_->block.reset();
}

bool Timer::isValid() const
{
    return state_->valid;
}

double Timer::timeInterval() const
{
    return state_->interval;
}

} // namespace kit
