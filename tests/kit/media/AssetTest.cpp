/*
 * Tests opening movie files as assets. It checks the facts of each video and audio track and the
 * placement of rotated pictures. It also checks how unreadable, missing or remote sources fail. A
 * movie of oversized pictures must be refused by the asset, the video decoder and the demuxer
 * alike. Each test makes a URLAsset from a fixture path or URL and reads its tracks, durations and
 * load errors. writeRandomBytes writes a file of seeded pseudo-random bytes under an .mp4 name.
 */
#include "kit/media/Asset.h"
#include "kit/media/MediaError.h"
#include "kit/media/ffmpeg/Demuxer.h"
#include "kit/media/ffmpeg/VideoDecoder.h"
#include "kit/testing/media/MediaFixtures.h"
#include "tests/kit/media/MediaPrinting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace kit {
namespace {

using testing::Fixture;
using testing::MediaFixtures;

// Expected facts for one fixture's single video track; a transform written {} is the
// default-constructed AffineTransform.
struct TrackCase {
    Fixture fixture;
    Size naturalSize;
    AffineTransform transform;
    double frameRate;
    double duration;
    std::string codec;
};

TEST(URLAsset, VideoTrackFactsOfEachFixture)
{
    // In the ntsc case the rate 60000/1001 is about 59.94 frames a second, and 2.002 seconds is
    // 120 frames at that rate; oddSize keeps its 322 × 182 size.
    const TrackCase cases[] = {
        {Fixture::landscape, {320, 180}, {}, 30, 3.0, "h264"},
        {Fixture::portrait, {320, 180}, {0, 1, -1, 0, 180, 0}, 30, 1.0, "h264"},
        {Fixture::upsideDown, {320, 180}, {-1, 0, 0, -1, 320, 180}, 30, 1.0, "h264"},
        {Fixture::portraitLeft, {320, 180}, {0, -1, 1, 0, 0, 320}, 30, 1.0, "h264"},
        {Fixture::ntsc, {320, 180}, {}, 60000.0 / 1001, 2.002, "h264"},
        {Fixture::hevc10, {320, 180}, {}, 30, 1.5, "hevc"},
        {Fixture::hdrPQ, {320, 180}, {}, 30, 0.5, "hevc"},
        {Fixture::oddSize, {322, 182}, {}, 30, 1.0, "h264"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fixture));
        // Asks for precise duration and timing, which the 1e-6-second tolerances below rely on.
        auto asset = URLAsset::make(MediaFixtures::path(c.fixture), {.preferPreciseDurationAndTiming = true});
        ASSERT_TRUE(asset->isReadable());
        auto video = asset->tracksWithMediaType(MediaType::video);
        ASSERT_EQ(video.size(), 1u);
        EXPECT_EQ(video[0]->naturalSize(), c.naturalSize);
        EXPECT_EQ(video[0]->preferredTransform(), c.transform);
        EXPECT_NEAR(video[0]->nominalFrameRate(), c.frameRate, 1e-3);
        EXPECT_NEAR(video[0]->timeRange().duration.seconds(), c.duration, 1e-6);
        // The video track starts at zero, and the asset's duration must equal the track's.
        EXPECT_EQ(video[0]->timeRange().start, MediaTime::zero());
        EXPECT_EQ(video[0]->codecName(), c.codec);
        EXPECT_NEAR(asset->duration().seconds(), c.duration, 1e-6);
        EXPECT_TRUE(asset->tracksWithMediaType(MediaType::audio).empty());
    }
}

TEST(URLAsset, RotatedTransformsKeepTheShownPictureAtTheOrigin)
{
    for (Fixture fixture : {Fixture::portrait, Fixture::upsideDown, Fixture::portraitLeft}) {
        auto track = URLAsset::make(MediaFixtures::path(fixture))->tracksWithMediaType(MediaType::video).at(0);
        // Applies the transform to the stored 320 × 180 rectangle. A quarter turn swaps it to 180
        // × 320 and a half turn keeps it, but in each case the result must start at (0, 0).
        Rect shown = track->preferredTransform().apply(Rect{{0, 0}, track->naturalSize()});
        EXPECT_EQ(shown.origin, (Point{0, 0}));
        bool quarterTurn = fixture != Fixture::upsideDown;
        EXPECT_EQ(shown.size, quarterTurn ? (Size{180, 320}) : (Size{320, 180}));
    }
}

TEST(URLAsset, VariableFrameRateReportsTheAverageRate)
{
    auto asset = URLAsset::make(MediaFixtures::path(Fixture::variableFrameRate));
    auto track = asset->tracksWithMediaType(MediaType::video).at(0);
    double duration = track->timeRange().duration.seconds();
    EXPECT_NEAR(duration, 3.0, 1e-6);
    // The average rate is frame count over duration: 90 frames over 3 seconds gives 30.
    EXPECT_NEAR(track->nominalFrameRate(), 90 / duration, 0.01);
}

TEST(URLAsset, SoundIsATrackOfItsOwn)
{
    auto asset = URLAsset::make(MediaFixtures::path(Fixture::landscapeWithSound));
    auto audio = asset->tracksWithMediaType(MediaType::audio);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0]->codecName(), "aac");
    // The sound's timescale is 44100; its duration gets a 0.05-second tolerance, far looser than
    // the video's 1e-6.
    EXPECT_EQ(audio[0]->naturalTimeScale(), 44100);
    EXPECT_NEAR(audio[0]->timeRange().duration.seconds(), 3.0, 0.05);
    EXPECT_EQ(asset->tracks().size(), 2u);
    // trackWithTrackID finds the audio track again by its own ID.
    EXPECT_NE(asset->trackWithTrackID(audio[0]->trackID()), nullptr);
}

std::string writeRandomBytes()
{
    std::string path = MediaFixtures::directory() + "/noise.mp4";
    // The fixed seed 7 makes the noise file the same on every run.
    std::mt19937 random(7);
    std::ofstream out(path, std::ios::binary);
    // Writes 200,000 bytes, each the low byte of one generator output.
    for (int i = 0; i < 200000; ++i)
        out.put(static_cast<char>(random()));
    return path;
}

TEST(URLAsset, FilesThatAreNotWholeMoviesGiveErrorsOrNoTracks)
{
    struct BadCase {
        std::string path;
        bool expectsError;
    };
    // Broken, random and missing files must set a load error. A movie with no frames, or with only
    // sound, opens without error but still has no video track.
    const BadCase cases[] = {
        {MediaFixtures::path(Fixture::notAMovie), true},
        {MediaFixtures::path(Fixture::truncated), true},
        {writeRandomBytes(), true},
        {MediaFixtures::directory() + "/missing.mov", true},
        {MediaFixtures::path(Fixture::noFrames), false},
        {MediaFixtures::path(Fixture::soundOnly), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto asset = URLAsset::make(c.path);
        EXPECT_TRUE(asset->tracksWithMediaType(MediaType::video).empty());
        EXPECT_EQ(asset->loadError().has_value(), c.expectsError);
    }
    // A missing file's error carries the fileNotFound code in particular.
    EXPECT_EQ(mediaErrorCode(*URLAsset::make(MediaFixtures::directory() + "/missing.mov")->loadError()),
              MediaErrorCode::fileNotFound);
    // A movie without frames reports a duration of exactly zero.
    EXPECT_EQ(URLAsset::make(MediaFixtures::path(Fixture::noFrames))->duration(), MediaTime::zero());
}

// A tiny movie of huge pictures would take hundreds of megabytes for each picture decoded: it is refused
// as it opens, by every reader, before a picture is made.
TEST(URLAsset, AMovieOfPicturesLargerThanAnyCameraRecordsIsRefusedByEveryReader)
{
    const std::string path = MediaFixtures::path(Fixture::oversizedPictures);
    // The localized description is compared word for word with this text.
    const std::string reason = "The movie's pictures are 8200 × 8200 pixels, larger than any camera records";
    auto asset = URLAsset::make(path);
    EXPECT_FALSE(asset->isReadable());
    ASSERT_TRUE(asset->loadError());
    EXPECT_EQ(mediaErrorCode(*asset->loadError()), MediaErrorCode::picturesTooLarge);
    EXPECT_EQ(asset->loadError()->localizedDescription, reason);

    // The decoder, and the demuxer opening stream 0 alone, each return an error rather than an
    // object, with the same picturesTooLarge code as the asset.
    auto decoder = ffmpeg::VideoDecoder::open(path);
    ASSERT_FALSE(decoder);
    EXPECT_EQ(mediaErrorCode(decoder.error()), MediaErrorCode::picturesTooLarge);
    auto sound = ffmpeg::Demuxer::openStream(path, 0);
    ASSERT_FALSE(sound);
    EXPECT_EQ(mediaErrorCode(sound.error()), MediaErrorCode::picturesTooLarge);
}

TEST(URLAsset, OpensFileURLsOnly)
{
    auto file = URLAsset::make(URL::fileURLWithPath(MediaFixtures::path(Fixture::landscape)));
    EXPECT_TRUE(file->isReadable());
    EXPECT_EQ(file->url().path(), MediaFixtures::path(Fixture::landscape));
    // A remote https URL gets a load error and no tracks, while the file URL above opens and keeps
    // its path.
    auto remote = URLAsset::make(*URL::string("https://example.com/round.mov"));
    EXPECT_TRUE(remote->loadError().has_value());
    EXPECT_TRUE(remote->tracks().empty());
}

TEST(URLAsset, AMovieCutShortAfterItsIndexStillOpens)
{
    // A file whose data is cut short but whose index survives still reads as readable, with one
    // video track.
    auto asset = URLAsset::make(MediaFixtures::path(Fixture::truncatedData));
    ASSERT_TRUE(asset->isReadable());
    EXPECT_EQ(asset->tracksWithMediaType(MediaType::video).size(), 1u);
}

} // namespace
} // namespace kit
