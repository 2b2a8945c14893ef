/*
 * Checks that RealClock reads the wall and monotonic clocks, that VirtualClock moves both of its
 * readings together, and that replacing the process-wide clock keeps earlier references alive.
 */
#include "kit/foundation/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace kit {
namespace {

TEST(Clock, RealClockReadsReferenceDateSeconds)
{
    RealClock clock;
    double unixNow = double(std::time(nullptr));
    // referenceDateTime is Unix time less a fixed offset, allowing 5 seconds of slack.
    EXPECT_NEAR(clock.referenceDateTime(), unixNow - 978307200, 5);
    double first = clock.mediaTime();
    // mediaTime never goes backwards between two reads.
    EXPECT_GE(clock.mediaTime(), first);
}

TEST(Clock, VirtualClockMovesBothReadingsTogether)
{
    // Media time starts at 10 and reference time at 500, as the readings after the 1.5 advance
    // show.
    VirtualClock clock(10, 500);
    clock.advanceBy(1.5);
    EXPECT_DOUBLE_EQ(clock.mediaTime(), 11.5);
    EXPECT_DOUBLE_EQ(clock.referenceDateTime(), 501.5);
    // Setting media time to 20 moves it by 10, and reference time moves by the same 10.
    clock.setTime(20);
    EXPECT_DOUBLE_EQ(clock.referenceDateTime(), 510);
}

TEST(Clock, InstalledClockIsCurrentAndEarlierReferencesStayUsable)
{
    // Saved so the test can restore the previous clock for later tests.
    auto previous = Clock::currentShared();
    Clock& before = Clock::current();
    auto virtualClock = std::make_shared<VirtualClock>(42);
    Clock::setCurrent(virtualClock);
    EXPECT_EQ(Clock::currentShared(), virtualClock);
    EXPECT_DOUBLE_EQ(Clock::current().mediaTime(), 42);
    (void)before.mediaTime(); // the replaced clock is still alive
    Clock::setCurrent(previous);
}

} // namespace
} // namespace kit
