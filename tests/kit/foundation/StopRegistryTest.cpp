/*
 * Checks that stop callbacks registered per StopRegistry::Stage run in the fixed order exports,
 * copies, photoWork, defaultsWriter. That order holds when stopAll() is called, at normal exit,
 * and when a quit signal arrives. Each stage holds one callback, and a later set replaces it. The
 * fixture clears all four stages after each test so no callback leaks into the next one or runs at
 * exit.
 */
#include "kit/foundation/StopRegistry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace kit {
namespace {

using Stage = StopRegistry::Stage;

class StopRegistryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Setting an empty function clears a stage; all four stages are listed, so no callback
        // capturing a finished test's locals can be run later.
        for (Stage stage : {Stage::exports, Stage::copies, Stage::photoWork, Stage::defaultsWriter})
            StopRegistry::set(stage, {});
    }
};

TEST_F(StopRegistryTest, StopsRunInStageOrderWhateverTheOrderTheyWereSetIn)
{
    std::string order;
    StopRegistry::set(Stage::defaultsWriter, [&] { order += "d"; });
    StopRegistry::set(Stage::photoWork, [&] { order += "p"; });
    StopRegistry::set(Stage::exports, [&] { order += "e"; });
    StopRegistry::set(Stage::copies, [&] { order += "c"; });
    StopRegistry::stopAll();
    // "ecpd" shows the run order follows the stages, not the reverse order in which they were set.
    EXPECT_EQ(order, "ecpd");
}

TEST_F(StopRegistryTest, ASetStopReplacesTheEarlierOneAndStaysForTheNextQuit)
{
    std::string order;
    StopRegistry::set(Stage::copies, [&] { order += "old"; });
    StopRegistry::set(Stage::copies, [&] { order += "new"; });
    // stopAll leaves the callbacks in place, so the second call runs the replacing "new" again.
    StopRegistry::stopAll();
    StopRegistry::stopAll();
    EXPECT_EQ(order, "newnew");
}

TEST_F(StopRegistryTest, AStopMaySetAnotherStageWhileItRuns)
{
    std::string order;
    StopRegistry::set(Stage::exports, [&] {
        order += "e";
        // defaultsWriter comes after exports, so a callback set for it during the pass still runs
        // in the same stopAll.
        StopRegistry::set(Stage::defaultsWriter, [&] { order += "d"; });
    });
    StopRegistry::stopAll();
    EXPECT_EQ(order, "ed");
}

// A process of its own for each, as the exit and the signal end it.
TEST_F(StopRegistryTest, TheStopsRunAtTheExitAndOnAQuitSignalBeforeItEndsTheProcess)
{
    // The threadsafe style re-executes the test binary for each child, which then runs only this
    // test's statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto setStops = [] {
        StopRegistry::set(Stage::exports, [] { std::fputs("exports stopped, ", stderr); });
        StopRegistry::set(Stage::defaultsWriter, [] { std::fputs("defaults written\n", stderr); });
    };
    EXPECT_EXIT(
        {
            setStops();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "exports stopped, defaults written");
    // For each signal the stops must run, and the process must still die by that same signal, as
    // KilledBySignal checks.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                setStops();
                StopRegistry::stopAllOnSignals({SIGINT, SIGTERM, SIGHUP});
                ::kill(::getpid(), signal);
                for (;;)
                    ::pause();
            },
            ::testing::KilledBySignal(signal), "exports stopped, defaults written")
            << strsignal(signal);
    }
}

} // namespace
} // namespace kit
