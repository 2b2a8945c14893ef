/*
 * Checks that exporting each generated click movie keeps its click at the same offset from the
 * first picture as in the source, to within one audio frame. Each movie is written into a folder
 * named after the running test. The source is first checked against the offset the fixture claims,
 * so a misplaced click there is reported as the fixture's fault, not the export's.
 */
#include "kit/testing/media/ClickMovies.h"
#include "kit/testing/media/MediaFixtures.h"
#include "tests/kit/media/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kit {
namespace {

namespace fs = std::filesystem;

// Makes the per-test folder under the fixtures directory, creating any missing parents, and
// returns its path.
std::string testFolder()
{
    fs::path folder = fs::path(testing::MediaFixtures::directory()) /
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder);
    return folder.string();
}

TEST(SoundPlacementTest, ExportedSoundSoundsAtTheSameTimeAgainstThePictureAsInTheSource)
{
    std::string folder = testFolder();
    for (const auto& movie : testing::clickMovies()) {
        SCOPED_TRACE(movie.name);
        testing::ExportRequest request;
        request.source = movie.write(folder);
        request.output = folder + "/" + movie.name + "-export.mov";
        auto inSource = testing::clickAfterFirstPicture(request.source);
        ASSERT_TRUE(inSource.has_value());
        ASSERT_NEAR(*inSource, movie.clickSeconds(), 0.001) << "the fixture's click is misplaced";

        auto outcome = testing::runExport(request);
        ASSERT_EQ(outcome.status, ExportSessionStatus::completed)
            << (outcome.error ? outcome.error->description() : "");
        auto inExport = testing::clickAfterFirstPicture(request.output);
        ASSERT_TRUE(inExport.has_value()) << "the click is missing from the export";
        EXPECT_NEAR(*inExport, *inSource, testing::oneAudioFrame);
    }
}

} // namespace
} // namespace kit
