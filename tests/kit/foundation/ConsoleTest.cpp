/*
 * Checks that console::Capture records printed lines whole from several threads, and that captures
 * nest, the innermost taking lines until it ends.
 */
#include "kit/foundation/Console.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kit {
namespace {

TEST(Console, CaptureRecordsWholeLinesFromAnyThread)
{
    console::Capture capture;
    std::vector<std::thread> threads;
    // 4 threads × 50 lines = 200; the exact count shows no line was lost or split.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                console::print("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& thread : threads)
        thread.join();
    auto lines = capture.lines();
    EXPECT_EQ(lines.size(), 200u);
    EXPECT_TRUE(capture.contains("thread 3 line 49"));
}

TEST(Console, InnerCaptureTakesLinesUntilItEnds)
{
    console::Capture outer;
    {
        // While the inner capture lives, the outer one sees nothing printed.
        console::Capture inner;
        console::print("Photo Library access was denied.");
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"Photo Library access was denied."});
    }
    console::print("timestamps:");
    EXPECT_EQ(outer.lines(), std::vector<std::string>{"timestamps:"});
    // clear empties what the capture has recorded so far.
    outer.clear();
    EXPECT_TRUE(outer.lines().empty());
}

} // namespace
} // namespace kit
