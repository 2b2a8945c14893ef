/*
 * Keeps the process-wide clock in a slot guarded by a mutex. The slot starts with the real clock,
 * and another clock, such as a virtual one, can be swapped in. A replaced clock moves to a retired
 * list instead of being freed. The real clock reads the steady and system clocks; the virtual
 * clock moves only when stepped.
 */
#include "kit/foundation/Clock.h"

#include "kit/foundation/Assert.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace kit {
namespace {

// Seconds between 1970-01-01 and the platform's reference date 2001-01-01 (UTC).
constexpr double referenceDateOffset = 978307200;

struct ClockSlot {
    std::mutex mutex;
    std::shared_ptr<Clock> current = std::make_shared<RealClock>();
    // Replaced clocks are kept so that references handed out by current() stay valid.
    std::vector<std::shared_ptr<Clock>> retired;
};

ClockSlot& slot()
{
    static auto* instance = new ClockSlot; // never destroyed: clocks are read during static destruction
    return *instance;
}

} // namespace

Clock& Clock::current()
{
    // The slot keeps every installed clock alive, so this reference outlives the shared pointer
    // released here.
    return *currentShared();
}

std::shared_ptr<Clock> Clock::currentShared()
{
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    return s.current;
}

void Clock::setCurrent(std::shared_ptr<Clock> clock)
{
    KIT_ASSERT(clock != nullptr, "a clock is required");
    auto& s = slot();
    std::lock_guard lock(s.mutex);
    // Nothing in this file removes entries from retired, so each replaced clock lives until exit.
    s.retired.push_back(std::move(s.current));
    s.current = std::move(clock);
}

double RealClock::mediaTime() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RealClock::referenceDateTime() const
{
    using namespace std::chrono;
    // The system clock counts from 1970, so subtracting the offset gives seconds since 2001.
    return duration<double>(system_clock::now().time_since_epoch()).count() - referenceDateOffset;
}

VirtualClock::VirtualClock(double mediaStart, double referenceStart)
    : media_(mediaStart)
    , reference_(referenceStart)
{
}

void VirtualClock::setTime(double media)
{
    // Goes through advanceBy so that the reference reading moves by the same step: media 1000 to
    // 1002.5 advances both readings by 2.5 s.
    advanceBy(media - media_.load());
}

void VirtualClock::advanceBy(double seconds)
{
    media_ = media_.load() + seconds;
    reference_ = reference_.load() + seconds;
}

} // namespace kit
