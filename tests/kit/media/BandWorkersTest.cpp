#include "kit/media/export/BandWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace kit::exporting {
namespace {

// Every row of every picture is done exactly once, the bands start on 32-row lines, and more than one
// thread takes part, whatever the height and however many pictures follow each other.
TEST(BandWorkersTest, EveryRowOfEachPictureIsDoneOnceInBandsOnSeveralThreads)
{
    BandWorkers bands(4);
    std::set<std::thread::id> threads;
    for (int height : {1, 31, 32, 33, 250, 1920, 3840}) {
        for (int picture = 0; picture < 20; ++picture) {
            std::vector<std::atomic<int>> done(static_cast<size_t>(height));
            std::mutex mutex;
            bool aligned = true;
            bands.run(height, [&](BandWorkers::Rows rows) {
                {
                    std::lock_guard lock(mutex);
                    threads.insert(std::this_thread::get_id());
                    aligned = aligned && rows.begin % 32 == 0 && rows.begin < rows.end;
                }
                for (int row = rows.begin; row < rows.end; ++row)
                    ++done[static_cast<size_t>(row)];
                // Work that takes a while, as turning a band does, so that helpers wake in time to share it.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            });
            EXPECT_TRUE(aligned) << height;
            for (int row = 0; row < height; ++row)
                ASSERT_EQ(done[static_cast<size_t>(row)], 1) << "height " << height << ", row " << row;
        }
    }
    EXPECT_GT(threads.size(), 1u);
}

} // namespace
} // namespace kit::exporting
