/*
 * Tests the decoder on the landscape fixture: ninety frames at 1/30 s with key frames every 15,
 * each picture drawing its own number. The fixture opens a fresh decoder for each test and reads
 * frames back by converting them to a small image. exactFrame also counts how many frames the
 * decoder had to decode, so tests can bound the work of moving forward, jumping and seeking back.
 * Other tests cover the warmed picture count, tolerances, cancellation, and files that cannot be
 * decoded or end early.
 */
#include "kit/graphics/ImageData.h"
#include "kit/media/MediaError.h"
#include "kit/media/ffmpeg/FrameConverter.h"
#include "kit/media/ffmpeg/VideoDecoder.h"
#include "kit/testing/media/MediaFixtures.h"
#include "tests/kit/media/MediaPrinting.h"

#include <gtest/gtest.h>

namespace kit::ffmpeg {
namespace {

using testing::Fixture;
using testing::MediaFixtures;

class VideoDecoderTest : public ::testing::Test {
protected:
    // The ASSERT in SetUp stops the test before its body runs if the fixture cannot be opened.
    void SetUp() override
    {
        auto opened = VideoDecoder::open(MediaFixtures::path(Fixture::landscape));
        ASSERT_TRUE(opened.ok());
        decoder = std::move(opened).value();
    }

    // Converts the frame to a 160 by 90 image before reading the number drawn in it.
    std::optional<int> numberOf(const VideoFrame& frame)
    {
        auto image = converter.convert(*frame.frame.get(), 160, 90);
        EXPECT_TRUE(image.ok());
        return testing::readFrameNumber(detail::makeImage(std::move(image).value(), 1));
    }

    // The frame number shown at frame `index`'s time, and how many frames it took to decode.
    std::pair<std::optional<int>, int64_t> exactFrame(int index)
    {
        // The decoded-frame counter is read before and after, so the difference is the cost of
        // this one frameAt call.
        int64_t before = decoder->decodedFrameCount();
        auto frame = decoder->frameAt(MediaTime::make(index, 30));
        EXPECT_TRUE(frame.ok() && frame.value());
        return {numberOf(*frame.value()), decoder->decodedFrameCount() - before};
    }

    std::unique_ptr<VideoDecoder> decoder;
    FrameConverter converter;
};

TEST(VideoDecoderWarmingTest, PicturesAreWarmedForTheThreadsTheDecoderGets)
{
    // In the table, up to 4K the expected count is two more than the threads (4 give 6, 2 give 4),
    // while the 7680 by 4320 and 5760 by 3240 sizes with 4 threads expect 3.
    struct Case {
        int width, height, threads, warmed;
    };
    // Above 4K the decoder gets fewer threads, each holding a picture: one of 8K's has one thread.
    for (const Case& c : {Case{1920, 1080, 4, 6}, Case{3840, 2160, 4, 6}, Case{7680, 4320, 4, 3},
                          Case{5760, 3240, 4, 3}, Case{1920, 1080, 2, 4}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        VideoDecoder::Options options;
        options.threads = c.threads;
        options.warmsPictures = true;
        options.pictureWidth = c.width;
        options.pictureHeight = c.height;
        EXPECT_EQ(VideoDecoder::warmedPictureCount(options), c.warmed);
    }
    // Default options, without warmsPictures, warm no picture.
    EXPECT_EQ(VideoDecoder::warmedPictureCount({}), 0);
}

TEST_F(VideoDecoderTest, DecodesEveryFrameInPresentationOrder)
{
    int count = 0;
    // Starts below any time, so the first frame passes the strictly-increasing check.
    MediaTime previous = MediaTime::negativeInfinityTime();
    for (;;) {
        auto frame = decoder->nextFrame();
        ASSERT_TRUE(frame.ok());
        if (!frame.value())
            break;
        EXPECT_GT(frame.value()->time, previous);
        previous = frame.value()->time;
        EXPECT_EQ(frame.value()->time, MediaTime::make(count, 30));
        // Only every tenth frame's picture is read; the times are checked for every frame.
        if (count % 10 == 0) {
            EXPECT_EQ(numberOf(*frame.value()), count);
        }
        ++count;
    }
    EXPECT_EQ(count, 90);
    // Past the end, nextFrame succeeds with a null frame rather than returning an error.
    auto after = decoder->nextFrame();
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after.value(), nullptr);
}

TEST_F(VideoDecoderTest, MovingForwardInsideAGroupKeepsDecoding)
{
    EXPECT_EQ(exactFrame(16).first, 16);
    auto [number, decoded] = exactFrame(20);
    EXPECT_EQ(number, 20);
    EXPECT_LE(decoded, 5); // 17 to 20, and the next frame to know 20 is the one shown
    auto [same, again] = exactFrame(20);
    EXPECT_EQ(same, 20);
    // Asking again for the frame just returned decodes nothing.
    EXPECT_EQ(again, 0);
}

TEST_F(VideoDecoderTest, FarJumpsStartFromTheNearestKeyFrame)
{
    EXPECT_EQ(exactFrame(2).first, 2);
    auto [forward, decodedForward] = exactFrame(80); // key frames every 15: 75 is the one before
    EXPECT_EQ(forward, 80);
    // From key frame 75 to 80 is 6 frames, so the bound is 9; going back to 5 restarts from key
    // frame 0 and is also bounded by 9, not by the frames in between.
    EXPECT_LE(decodedForward, 80 - 75 + 4);
    auto [backward, decodedBackward] = exactFrame(5);
    EXPECT_EQ(backward, 5);
    EXPECT_LE(decodedBackward, 5 + 4);
}

TEST_F(VideoDecoderTest, KeyFrameSeekStartsAtTheKeyFrameBefore)
{
    // 1.1 s is frame 33, whose key frame is 30, so the first frame after the seek is at 30/30 s.
    ASSERT_TRUE(decoder->seekToKeyFrame(MediaTime::makeWithSeconds(1.1, 600)).ok());
    auto frame = decoder->nextFrame();
    ASSERT_TRUE(frame.ok() && frame.value());
    EXPECT_EQ(frame.value()->time, MediaTime::make(30, 30));
}

TEST_F(VideoDecoderTest, TolerancesAcceptTheFirstFrameInsideTheWindow)
{
    // Target 40/30 with 5/30 allowed before and nothing after accepts 35/30 to 40/30; decoding
    // forward from key frame 30, the first frame inside that window is 35.
    auto frame = decoder->frameAt(MediaTime::make(40, 30), MediaTime::make(5, 30), MediaTime::zero());
    ASSERT_TRUE(frame.ok() && frame.value());
    EXPECT_EQ(frame.value()->time, MediaTime::make(35, 30));
    // With unbounded tolerances any frame qualifies, and the result is 45, the key frame at or
    // before 58.
    auto anyFrame = decoder->frameAt(MediaTime::make(58, 30), MediaTime::positiveInfinityTime(),
                                     MediaTime::positiveInfinityTime());
    ASSERT_TRUE(anyFrame.ok() && anyFrame.value());
    EXPECT_EQ(anyFrame.value()->time, MediaTime::make(45, 30));
}

TEST_F(VideoDecoderTest, ACancelledSearchStopsWithACancellationError)
{
    std::atomic<bool> cancelled = true;
    // With the flag already set, the search for frame 80 fails with the cancelled code.
    decoder->setCancellationFlag(&cancelled);
    auto frame = decoder->frameAt(MediaTime::make(80, 30));
    ASSERT_FALSE(frame.ok());
    EXPECT_EQ(mediaErrorCode(frame.error()), MediaErrorCode::cancelled);
    // Clearing the flag lets the same decoder find frame 80, so a cancelled search leaves it
    // usable.
    cancelled = false;
    EXPECT_EQ(exactFrame(80).first, 80);
}

TEST(VideoDecoder, OpeningWhatCannotBeDecodedFails)
{
    struct Case {
        Fixture fixture;
        MediaErrorCode code;
    };
    // Sound-only and frameless files both count as having no video track; a truncated one is
    // reported as damaged.
    for (const Case& c : {Case{Fixture::soundOnly, MediaErrorCode::noVideoTrack},
                          Case{Fixture::noFrames, MediaErrorCode::noVideoTrack},
                          Case{Fixture::truncated, MediaErrorCode::damagedFile}}) {
        auto opened = VideoDecoder::open(MediaFixtures::path(c.fixture));
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(mediaErrorCode(opened.error()), c.code) << opened.error().localizedDescription;
    }
}

TEST(VideoDecoder, AMovieCutShortEndsWhereItsDataEnds)
{
    auto opened = VideoDecoder::open(MediaFixtures::path(Fixture::truncatedData));
    ASSERT_TRUE(opened.ok());
    int count = 0;
    for (;;) {
        auto frame = opened.value()->nextFrame();
        // Stops on an error or at the end, whichever comes first; both mark where the data runs
        // out.
        if (!frame.ok() || !frame.value())
            break;
        ++count;
    }
    // Some frames are decoded, but fewer than the full ninety.
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 90);
}

} // namespace
} // namespace kit::ffmpeg
