#pragma once

#include <atomic>
#include <memory>

namespace kit {

// Where time comes from. The desktop shell runs on the real clock; tests run on a virtual one, so that
// "0.5 s later" is exact and instant.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic seconds, the media clock that layer animations and timers run on.
    virtual double mediaTime() const = 0;
    // Seconds since 1 January 2001 00:00 UTC, the platform's reference date.
    virtual double referenceDateTime() const = 0;

    // The process-wide clock; the real clock unless one was installed. Safe from any thread; a clock once
    // installed stays alive until exit, so the reference from current() never dangles.
    static Clock& current();
    static std::shared_ptr<Clock> currentShared();
    static void setCurrent(std::shared_ptr<Clock> clock);
};

class RealClock final : public Clock {
public:
    double mediaTime() const override;
    double referenceDateTime() const override;
};

// A clock that moves only when told to. The run loop fires whatever falls due as it advances
// (`RunLoop::advance`). Both readings move together.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double mediaStart = 1000, double referenceStart = 788918400 /* 2026-01-01 */);
    double mediaTime() const override { return media_; }
    double referenceDateTime() const override { return reference_; }
    void setTime(double media);
    void advanceBy(double seconds);

private:
    std::atomic<double> media_;
    std::atomic<double> reference_;
};

} // namespace kit
