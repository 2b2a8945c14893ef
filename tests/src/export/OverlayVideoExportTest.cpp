/*
 * Runs the overlay video export end to end on fixture movies. openVideoForExport loads a source,
 * and makeOverlayExportSession builds a session from an OverlayExportRequest. startOverlayExport
 * runs the session and reports a URL or an error through a callback, and the written movie is
 * decoded so its pixels can be checked. Requests render into a small 108 × 192 portrait frame, and
 * each test writes a movie named after itself in the fixtures directory.
 */
#include "src/export/OverlayVideoExport.h"

#include "kit/graphics/ImageData.h"
#include "kit/media/ExportSession.h"
#include "kit/testing/media/MediaFixtures.h"
#include "tests/kit/media/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using kit::testing::Fixture;
using kit::testing::MediaFixtures;

// Naming the output after the running test keeps tests from writing over each other's movies.
std::string outputPath()
{
    return (fs::path(MediaFixtures::directory()) /
            (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".mov"))
        .string();
}

// Turns the callback into a blocking call. A session that fails to build returns its error at
// once, and an export still running after 60 s returns a test error instead of blocking the run.
kit::Result<kit::URL> exportAndWait(const OverlayExportRequest& request)
{
    auto session = makeOverlayExportSession(request);
    if (!session)
        return session.error();
    std::promise<kit::Result<kit::URL>> finished;
    // The promise carries the callback's result to this thread, which waits on its future below.
    startOverlayExport(session.value(), [&](kit::Result<kit::URL> result) { finished.set_value(result); });
    auto outcome = finished.get_future();
    if (outcome.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        return kit::Error{"test", 0, "the export did not finish in time"};
    return outcome.get();
}

OverlayExportRequest landscapeRequest(std::vector<ScheduleEntry> schedule, OverlayFractions fractions)
{
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void; a failed load is still reported.
    auto source = openVideoForExport(kit::URL::fileURLWithPath(MediaFixtures::path(Fixture::landscape)));
    EXPECT_TRUE(source);
    OverlayExportRequest request;
    request.source = source.value();
    request.schedule = std::move(schedule);
    // Width 108 and height 192 make a portrait render, so the landscape fixture is fitted with
    // bands above and below it.
    request.renderSize = {108, 192};
    request.fractions = fractions;
    request.outputURL = kit::URL::fileURLWithPath(outputPath());
    return request;
}

kit::Rgba pixelAt(const kit::Image& image, int x, int y)
{
    return image.pixel(x, y);
}

TEST(OverlayVideoExportTest, AMovieWithoutAVideoTrackFailsToLoad)
{
    auto source = openVideoForExport(kit::URL::fileURLWithPath(MediaFixtures::path(Fixture::soundOnly)));
    ASSERT_FALSE(source);
    // The description follows the "Error Domain=… Code=… \"…\"" form, the same text the result
    // screen prints after "Failed ".
    EXPECT_EQ(source.error(), (kit::Error{"VideoEditing", 0, "Failed to load video track"}));
    EXPECT_EQ(source.error().description(), "Error Domain=VideoEditing Code=0 \"Failed to load video track\"");
}

TEST(OverlayVideoExportTest, AnOverlayAtTheTopOfThePreviewIsAtTheTopOfThePictureInTheMovie)
{
    auto red = kit::testing::solidImage(40, 8, 0xffff0000);
    // One frame with a 999 s start, so it is the overlay for the whole movie. Fractions {0, 0, 1,
    // 0.2} cover the full width and the top fifth.
    auto request = landscapeRequest({{red, kit::MediaTime::make(999, 1)}}, {0, 0, 1, 0.2});
    auto exported = exportAndWait(request);
    ASSERT_TRUE(exported) << exported.error().description();
    EXPECT_EQ(exported.value(), request.outputURL);

    // 320 × 180 fitted into 108 × 192: the picture spans rows 65.6 to 126.4; the overlay its top fifth.
    auto movie = kit::testing::decodeMovie(request.outputURL->path());
    ASSERT_FALSE(movie.frames.empty());
    const kit::Image& frame = movie.frames.front();
    // Row 70 lies inside the top fifth (65.6 to 77.8), row 84 in the picture below the overlay,
    // and row 60 in the band above the picture.
    auto top = pixelAt(frame, 54, 70), belowOverlay = pixelAt(frame, 54, 84), aboveThePicture = pixelAt(frame, 54, 60);
    EXPECT_GT(top.red, 0.9);
    EXPECT_LT(top.green, 0.1);
    // Below the overlay, red may not exceed green by 0.3, so the overlay's red does not reach that
    // row.
    EXPECT_LT(belowOverlay.red - belowOverlay.green, 0.3);
    // The band above stays dark: the overlay is placed within the fitted picture, not the whole
    // render.
    EXPECT_LT(aboveThePicture.red, 0.1);
}

TEST(OverlayVideoExportTest, APortraitVideoFillsThePortraitRender)
{
    auto source = openVideoForExport(kit::URL::fileURLWithPath(MediaFixtures::path(Fixture::portrait)));
    ASSERT_TRUE(source);
    OverlayExportRequest request;
    request.source = source.value();
    // A fully transparent overlay, so only the video is seen in the checked pixels.
    request.schedule = {{kit::testing::solidImage(4, 4, 0x00000000), kit::MediaTime::make(999, 1)}};
    request.renderSize = {108, 192};
    request.outputURL = kit::URL::fileURLWithPath(outputPath());
    auto exported = exportAndWait(request);
    ASSERT_TRUE(exported) << exported.error().description();
    auto movie = kit::testing::decodeMovie(request.outputURL->path());
    ASSERT_FALSE(movie.frames.empty());
    const kit::Image& frame = movie.frames.front();
    EXPECT_EQ(frame.pixelWidth(), 108);
    EXPECT_EQ(frame.pixelHeight(), 192);
    // No bands: the turned picture reaches every edge, its red corner (stored top left) at the top right.
    for (auto [x, y] : {std::pair{20, 1}, std::pair{20, 190}, std::pair{1, 96}, std::pair{106, 96}})
        EXPECT_GT(pixelAt(frame, x, y).luma(), 0.08) << x << "," << y;
    // Near the top right: the stored top-left red corner after the quarter turn.
    EXPECT_GT(pixelAt(frame, 104, 3).red, 0.6);
    // The first decoded frame must read as frame 0 of the source.
    EXPECT_EQ(kit::testing::readFrameNumber(frame, 90), 0);
}

TEST(OverlayVideoExportTest, EachImageAppearsExactlyAtTheFrameOfItsStartSecond)
{
    // The result screen's schedule: frame k starts at the k-th hole-end time, the last at 999 s.
    auto red = kit::testing::solidImage(40, 8, 0xffff0000), green = kit::testing::solidImage(40, 8, 0xff00ff00),
         blue = kit::testing::solidImage(40, 8, 0xff0000ff);
    auto request = landscapeRequest({{red, kit::MediaTime::make(1, 1)}, {green, kit::MediaTime::make(2, 1)},
                                     {blue, kit::MediaTime::make(999, 1)}},
                                    {0, 0, 1, 0.5});
    auto exported = exportAndWait(request);
    ASSERT_TRUE(exported) << exported.error().description();
    auto movie = kit::testing::decodeMovie(request.outputURL->path());
    // The checks pair frames 29/30 and 59/60 with the 1 s and 2 s starts, which holds at 30 frames
    // a second.
    ASSERT_EQ(movie.frames.size(), 90u);
    auto dominant = [&](int frame) {
        // (54, 75) is mid-width and inside the overlay, which covers the top half of the picture.
        kit::Rgba c = pixelAt(movie.frames[frame], 54, 75);
        return c.red > 0.8 ? 'r' : c.green > 0.8 ? 'g' : c.blue > 0.8 ? 'b' : '?';
    };
    std::string seen;
    for (int frame : {0, 29, 30, 59, 60, 89})
        seen += dominant(frame);
    // Red shows until its 1 s start and green until its 2 s start, then blue: each entry's start
    // is where its image gives way to the next.
    EXPECT_EQ(seen, "rrggbb");
}

TEST(OverlayVideoExportTest, AFailedExportReportsItsErrorAndLeavesNoMovie)
{
    auto request = landscapeRequest({{kit::testing::solidImage(4, 4, 0xffffffff), kit::MediaTime::make(999, 1)}},
                                    {0, 0, 1, 0.2});
    // The folder does not exist, so writing the movie fails.
    request.outputURL = kit::URL::fileURLWithPath((fs::path(MediaFixtures::directory()) / "no-such-folder" / "out.mov").string());
    auto exported = exportAndWait(request);
    ASSERT_FALSE(exported);
    // The error comes from the media layer, not from this file's timeout error.
    EXPECT_EQ(exported.error().domain, kit::mediaErrorDomain);
    // The missing folder is not created along the way.
    EXPECT_FALSE(fs::exists(fs::path(request.outputURL->path()).parent_path()));
}

} // namespace
} // namespace tarvel
