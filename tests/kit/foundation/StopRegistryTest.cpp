#include "kit/foundation/StopRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace kit {
namespace {

using Stage = StopRegistry::Stage;

class StopRegistryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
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
    EXPECT_EQ(order, "ecpd");
}

TEST_F(StopRegistryTest, ASetStopReplacesTheEarlierOneAndStaysForTheNextQuit)
{
    std::string order;
    StopRegistry::set(Stage::copies, [&] { order += "old"; });
    StopRegistry::set(Stage::copies, [&] { order += "new"; });
    StopRegistry::stopAll();
    StopRegistry::stopAll();
    EXPECT_EQ(order, "newnew");
}

TEST_F(StopRegistryTest, AStopMaySetAnotherStageWhileItRuns)
{
    std::string order;
    StopRegistry::set(Stage::exports, [&] {
        order += "e";
        StopRegistry::set(Stage::defaultsWriter, [&] { order += "d"; });
    });
    StopRegistry::stopAll();
    EXPECT_EQ(order, "ed");
}

} // namespace
} // namespace kit
