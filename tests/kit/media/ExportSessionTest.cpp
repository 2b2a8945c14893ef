#include "kit/media/ExportSession.h"

#include "kit/testing/media/MediaFixtures.h"
#include "tests/kit/media/ExportTestSupport.h"
#include "tests/kit/media/MediaProbe.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kit {
namespace {

namespace fs = std::filesystem;
using testing::Fixture;
using testing::MediaFixtures;

std::string outputPath(const std::string& name)
{
    return (fs::path(MediaFixtures::directory()) /
            (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name))
        .string();
}

TEST(ExportSessionTest, WritesOneFramePerFrameDurationShowingTheSourceFrames)
{
    testing::ExportRequest request;
    request.source = MediaFixtures::path(Fixture::landscape);
    request.output = outputPath("out.mov");
    auto outcome = testing::runExport(request);
    ASSERT_EQ(outcome.status, ExportSessionStatus::completed) << (outcome.error ? outcome.error->description() : "");

    auto times = testing::packetTimes(request.output, "v");
    ASSERT_EQ(times.size(), 90u);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], i / 30.0, 1e-6);
    auto movie = testing::decodeMovie(request.output);
    ASSERT_EQ(movie.frames.size(), 90u);
    for (int i = 0; i < 90; i += 7) {
        // The picture is 108 wide and 60.75 high in the middle of the render; read it there.
        const QImage& frame = detail::qimage(movie.frames[i]);
        Image middle = detail::makeImage(frame.copy(0, 66, 108, 60), 1);
        EXPECT_EQ(testing::readFrameNumber(middle), i) << "frame " << i;
    }
}

} // namespace
} // namespace kit
