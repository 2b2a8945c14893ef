/*
 * Drives the whole road for each device profile: once with a movie dropped on the media screen,
 * marked at three times and exported, and once with a photo pasted from the clipboard. Each run
 * fills in the card through Road, saves a picture of each screen on the way, exports at the low
 * resolution and reads the saved file back. The check is which editor frame the overlay shows: for
 * the movie, just before and after each switch time, and for the photo, the last frame placed
 * where the preview put the overlay.
 */
#include "kit/graphics/AssetCatalog.h"
#include "kit/media/Asset.h"
#include "kit/media/ImageGenerator.h"
#include "kit/services/Pasteboard.h"
#include "kit/testing/media/FixtureMovieWriter.h"
#include "kit/testing/media/MediaFixtures.h"
#include "src/export/ExportResolution.h"
#include "src/export/OverlayGeometry.h"
#include "src/export/PhotoComposite.h"
#include "tests/src/export/ResultScreenTestSupport.h"
#include "tests/src/media/RoadTestSupport.h"

#include <gtest/gtest.h>

using namespace kit;
using kit::testing::MediaFixtures;
using tarvel::testing::MarkingScreen;
using tarvel::testing::Road;

namespace {

// Pairs a profile with the name used in the test names and as the gallery folder for the road's
// pictures.
struct Profile {
    const char* name;
    DeviceProfile profile;
};

// Lets gtest print a parameter by its name instead of its bytes.
void PrintTo(const Profile& profile, std::ostream* out) { *out << profile.name; }

// A five-second movie, so that three holes can end at whole seconds before its end.
const std::string& roundMovie()
{
    // Written once per run, the first time a test asks for it; the static keeps the path for later
    // tests.
    static const std::string path = [] {
        std::string file = MediaFixtures::directory() + "/round-of-three.mov";
        kit::testing::MovieRecipe recipe;
        // Over the five seconds named above, 150 frames is 30 per second.
        recipe.frameCount = 150;
        auto written = kit::testing::writeFixtureMovie(file, recipe);
        // A failed write is reported, but the path is still returned, so the later drop fails as
        // well.
        EXPECT_TRUE(written.ok());
        return file;
    }();
    return path;
}

class RoadTest : public ::testing::TestWithParam<Profile> {};

TEST_P(RoadTest, AMovieDroppedOnTheMediaScreenIsMarkedExportedAndSavedWithTheEditorsFramesSwitchingAtTheMarks)
{
    Harness harness(GetParam().profile);
    Road road(harness, GetParam().name, "video");
    road.fillInTheCard();
    auto media = road.pressContinue();
    ASSERT_TRUE(media);
    // Frame 0 shows before any hole ends, so three holes need four white-text frames.
    EXPECT_EQ(media->screenshotsWhite.size(), size_t(Road::holes + 1));

    EXPECT_TRUE(harness.dropOnto(*media->uploadView, Harness::fileItems({roundMovie()})));
    // The dropped movie's videoURL is not set at once, so the test waits up to ten seconds for it.
    ASSERT_TRUE(harness.runUntil([&] { return media->videoURL.has_value(); }, 10));
    harness.advance(0.5);
    MarkingScreen marking = road.markingScreen();
    ASSERT_TRUE(marking.screen);
    road.picture("hole-marking-guide");
    // The marking screen must carry the media screen's movie and the editor's frames unchanged.
    EXPECT_EQ(marking.screen->videoURL, media->videoURL);
    EXPECT_EQ(marking.screen->screenshotsWhite, road.editor().screenshotsWhite);
    EXPECT_EQ(marking.screen->screenshotsBlack, road.editor().screenshotsBlack);
    EXPECT_EQ(marking.screen->selectedHoles, Road::holes);

    // Each hole's frame takes over at the whole second nearest its mark.
    struct HoleEnd {
        double marked;
        double switchesAt;
    };
    // Worked: 1.0 stays at 1, 2.4 rounds down to 2 and 3.6 up to 4, so the switches fall at 1, 2
    // and 4 seconds, all before the movie ends at 5.
    const HoleEnd holeEnds[Road::holes] = {{1.0, 1}, {2.4, 2}, {3.6, 4}};
    // The guide card covers the screen first and is closed by hand before any mark.
    marking.closeCardByHand();
    std::vector<double> marks;
    for (const HoleEnd& end : holeEnds) {
        ASSERT_TRUE(marking.markAt(end.marked));
        marks.push_back(end.marked);
    }
    EXPECT_EQ(marking.screen->timestamps, marks);
    ASSERT_EQ(marking.screen->trimmer->dots.size(), marks.size());
    // The markers are spaced along the strip as the marked times are.
    auto markerX = [&](size_t hole) { return harness.frameInWindow(*marking.screen->trimmer->dots.at(hole)).midX(); };
    // Worked: marks 1.0, 2.4 and 3.6 leave gaps of 1.4 and 1.2, so the first marker gap must be
    // about 1.167 times the second, within 0.05.
    EXPECT_NEAR((markerX(1) - markerX(0)) / (markerX(2) - markerX(1)),
                (holeEnds[1].marked - holeEnds[0].marked) / (holeEnds[2].marked - holeEnds[1].marked), 0.05);
    road.picture("hole-marking");
    harness.tap(*marking.screen->addTimeButton); // "Continue" once every hole is marked
    auto result = marking.resultScreen();
    ASSERT_TRUE(result);
    road.picture("result");
    EXPECT_EQ(result->timestamps, marks);
    EXPECT_EQ(result->screenshotsWhite, road.editor().screenshotsWhite);

    // Resolution 3 is the row titled "Low - 540p"; savedFileAt returns an empty string unless
    // exactly one new file appeared.
    std::string savedMovie = road.savedFileAt(*result, Road::lowResolution, "Low - 540p", "Video saved to library");
    ASSERT_FALSE(savedMovie.empty());

    // The saved movie read back, a frame just before and just after each switch. The overlay kept its
    // black, so the white-text frames are the ones laid over the picture.
    ASSERT_TRUE(result->isWhite);
    auto movie = kit::URLAsset::make(savedMovie);
    ASSERT_TRUE(movie->isReadable());
    auto source = kit::URLAsset::make(*result->videoURL);
    auto sourceTracks = source->tracksWithMediaType(MediaType::video);
    ASSERT_FALSE(sourceTracks.empty());
    // The overlay rectangle is rebuilt from the source track's size and transform and the result
    // screen's overlay fractions, so the test looks where the overlay lies in a frame of the
    // render size.
    Size render = tarvel::renderSizeForResolution(Road::lowResolution);
    auto geometry = tarvel::overlayGeometry(sourceTracks.front()->naturalSize(),
                                            sourceTracks.front()->preferredTransform(), render,
                                            result->overlayFractions());
    Rect overlay = tarvel::testing::overlayInPicture(geometry, render);
    auto stills = ImageGenerator::make(movie);
    // Zero tolerance makes each still come from the asked time itself, which matters 0.05 s from a
    // switch.
    stills->setRequestedTimeToleranceBefore(MediaTime::zero());
    stills->setRequestedTimeToleranceAfter(MediaTime::zero());
    auto frameShownAt = [&](double seconds) {
        // A timescale of 600 steps in 1/600 s, so times such as 0.95 and 1.05 s fall exactly on a
        // step.
        auto still = stills->copyCGImage(MediaTime::makeWithSeconds(seconds, 600));
        EXPECT_TRUE(still) << "no picture at " << seconds << " s";
        // -2 matches no frame index, so a missing still also fails the comparisons below.
        if (!still)
            return -2;
        EXPECT_EQ(still.value().pixelWidth(), int(render.width));
        EXPECT_EQ(still.value().pixelHeight(), int(render.height));
        return tarvel::testing::editorFrameShownIn(still.value(), overlay, road.editor().screenshotsWhite);
    };
    // At 0 s no hole has ended, so frame 0 shows.
    EXPECT_EQ(frameShownAt(0), 0);
    for (int hole = 1; hole <= Road::holes; ++hole) {
        double switchesAt = holeEnds[hole - 1].switchesAt;
        // Worked for hole 2: the switch is at 2 s, so 1.95 s must show frame 1 and 2.05 s frame 2.
        EXPECT_EQ(frameShownAt(switchesAt - 0.05), hole - 1) << "just before " << switchesAt << " s";
        EXPECT_EQ(frameShownAt(switchesAt + 0.05), hole) << "just after " << switchesAt << " s";
    }
}

TEST_P(RoadTest, APhotoFromTheClipboardIsExportedAndSavedWithTheEditorsLastFrame)
{
    Harness harness(GetParam().profile);
    Road road(harness, GetParam().name, "photo");
    road.fillInTheCard();
    auto media = road.pressContinue();
    ASSERT_TRUE(media);

    Image photo = AssetCatalog::image("golfCourse3");
    harness.pasteboard().setImage(photo);
    harness.advance(0.8 + 0.5); // the watch's tick, then the box's appearance
    road.picture("media-clipboard");
    harness.tap(*media->uploadView->fromClipboardButton);
    harness.advance(1);
    auto result = tarvel::testing::findResultScreen(harness);
    ASSERT_TRUE(result);
    road.picture("result");
    ASSERT_TRUE(result->pickedImage);
    // A photo result carries no movie and no marks.
    EXPECT_FALSE(result->videoURL);
    EXPECT_EQ(result->screenshotsWhite, road.editor().screenshotsWhite);
    EXPECT_EQ(result->selectedHoles, Road::holes);
    EXPECT_TRUE(result->timestamps.empty());

    std::string savedImage = road.savedFileAt(*result, Road::lowResolution, "Low - 540p", "Image saved to library");
    ASSERT_FALSE(savedImage.empty());

    // The saved image keeps the photo's size, with the last white-text frame (every hole and the total)
    // where the preview placed the overlay.
    ASSERT_TRUE(result->isWhite);
    auto image = Image::fromFile(savedImage);
    ASSERT_TRUE(image);
    // The saved image keeps the photo's pixel size, not the 540p render size.
    EXPECT_EQ(image.value().pixelWidth(), photo.pixelWidth());
    EXPECT_EQ(image.value().pixelHeight(), photo.pixelHeight());
    Size pixels{double(image.value().pixelWidth()), double(image.value().pixelHeight())};
    // The rectangle is mapped from the preview's scorecard frame inside the video view onto the
    // photo's pixels.
    Rect overlay = tarvel::overlayRectInPhoto(pixels, result->videoView->bounds().size,
                                              result->scorecardImageView->frame());
    // Index Road::holes, 3, is the last of the four frames, the one with every hole and the total.
    EXPECT_EQ(tarvel::testing::editorFrameShownIn(image.value(), overlay, road.editor().screenshotsWhite), Road::holes);
}

// The name lambda gives test names ending in /phone and /desktop.
INSTANTIATE_TEST_SUITE_P(Profiles, RoadTest,
                         ::testing::Values(Profile{"phone", DeviceProfile::phone()},
                                           Profile{"desktop", DeviceProfile::desktop(2)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
