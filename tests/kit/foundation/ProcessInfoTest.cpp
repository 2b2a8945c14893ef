#include "kit/foundation/ProcessInfo.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

namespace kit {
namespace {

// Narrowed to one processor of those it may use, the thread (and so the count) sees only that one.
TEST(ProcessInfoTest, TheActiveProcessorCountFollowsTheAffinityMask)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    int allowed = CPU_COUNT(&original);
    EXPECT_EQ(activeProcessorCount(), allowed);
    EXPECT_LE(allowed, static_cast<int>(std::thread::hardware_concurrency()));

    int first = 0;
    while (!CPU_ISSET(first, &original))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    int narrowed = activeProcessorCount();
    sched_setaffinity(0, sizeof original, &original);
    EXPECT_EQ(narrowed, 1);
}

} // namespace
} // namespace kit
