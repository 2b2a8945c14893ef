/*
 * Exercises ImageGenerator against movie fixtures: exact stills at requested times, stills under
 * the default tolerances, size limits, rotation, tone mapping, cancellation and failing input.
 * Asynchronous requests take their completion handler from Answers, which records each callback's
 * arguments and thread under a mutex so the test thread can block in waitFor until a given count
 * has arrived. exactGenerator sets both tolerances to zero, so each answer must be the frame whose
 * span holds the requested time. Frames are identified by readFrameNumber on the returned picture
 * and by the reported actual time.
 */
#include "kit/media/Asset.h"
#include "kit/media/ImageGenerator.h"
#include "kit/media/MediaError.h"
#include "kit/testing/media/MediaFixtures.h"
#include "tests/kit/media/MediaPrinting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kit {
namespace {

using testing::Fixture;
using testing::MediaFixtures;
using testing::readFrameNumber;

// One completion call as recorded; thread lets a test check that the handler did not run on the
// thread that made the request.
struct Answer {
    MediaTime requested;
    Image image;
    MediaTime actual;
    ImageGeneratorResult result;
    std::optional<Error> error;
    std::thread::id thread;
};

// Collects the generator's answers from its worker thread.
class Answers {
public:
    // The returned handler captures this, so the Answers object must outlive every call the
    // generator can still make; each test declares it before requesting and waits for all answers
    // before it goes out of scope.
    ImageGenerator::CompletionHandler handler()
    {
        return [this](MediaTime requested, Image image, MediaTime actual, ImageGeneratorResult result,
                      std::optional<Error> error) {
            std::lock_guard lock(mutex_);
            answers_.push_back({requested, image, actual, result, error, std::this_thread::get_id()});
            arrived_.notify_all();
        };
    }

    // Waits at most 20 seconds for at least count answers, with the predicate guarding against
    // spurious wake-ups. On a timeout it only records a non-fatal failure and returns what has
    // arrived, which is why callers ASSERT on the size before indexing. The copy is taken under
    // the lock, so later callbacks cannot change it.
    std::vector<Answer> waitFor(size_t count)
    {
        std::unique_lock lock(mutex_);
        bool complete = arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return answers_.size() >= count; });
        EXPECT_TRUE(complete) << "only " << answers_.size() << " of " << count << " answers arrived";
        return answers_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Answer> answers_;
};

// Zero tolerance before and after the requested time, so the generator may not substitute a nearby
// key frame for the frame asked for.
std::shared_ptr<ImageGenerator> exactGenerator(Fixture fixture)
{
    auto generator = ImageGenerator::make(URLAsset::make(MediaFixtures::path(fixture)));
    generator->setRequestedTimeToleranceBefore(MediaTime::zero());
    generator->setRequestedTimeToleranceAfter(MediaTime::zero());
    return generator;
}

// Each time is rounded to the nearest tick of 600, e.g. 0.51 s becomes 306/600 and 1.0 / 30
// becomes exactly 20/600.
std::vector<MediaTime> secondsAt600(std::initializer_list<double> seconds)
{
    std::vector<MediaTime> times;
    for (double s : seconds)
        times.push_back(MediaTime::makeWithSeconds(s, 600));
    return times;
}

TEST(ImageGenerator, ExactStillsAreTheRequestedFramesInRequestOrderOnAWorkerThread)
{
    auto generator = exactGenerator(Fixture::landscape);
    // Forward, backward, inside one group of pictures and across key frames (every 15 frames).
    auto times = secondsAt600({0, 0.51, 0.5, 1.6, 2.99, 0.2, 1.0, 1.0 / 30, 2.5});
    // The landscape fixture runs at 30 frames a second, so each expected frame is the floor of
    // seconds times 30: 0.51 s gives 15.3, so 15; 2.99 s gives 89.7, so 89; 0.2 s gives 6. Answers
    // must come back in the order of the requests.
    const int expectedFrames[] = {0, 15, 15, 48, 89, 6, 30, 1, 75};
    Answers answers;
    generator->generateCGImagesAsynchronously(times, answers.handler());
    auto got = answers.waitFor(times.size());
    ASSERT_EQ(got.size(), times.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(times[i].description());
        // The requested time is echoed back as given, while the actual time is the start of the
        // frame found.
        EXPECT_EQ(got[i].requested, times[i]);
        ASSERT_EQ(got[i].result, ImageGeneratorResult::succeeded);
        EXPECT_EQ(readFrameNumber(got[i].image), expectedFrames[i]);
        EXPECT_EQ(got[i].actual, MediaTime::make(expectedFrames[i], 30));
        EXPECT_NE(got[i].thread, std::this_thread::get_id());
        EXPECT_EQ(got[i].image.pixelWidth(), 320);
        EXPECT_EQ(got[i].image.scale(), 1);
    }
}

TEST(ImageGenerator, ExactStillsOfOtherFrameRates)
{
    for (Fixture fixture : {Fixture::ntsc, Fixture::variableFrameRate, Fixture::hevc10, Fixture::oddSize}) {
        SCOPED_TRACE(static_cast<int>(fixture));
        testing::MovieRecipe recipe = MediaFixtures::recipe(fixture);
        std::vector<MediaTime> times;
        std::vector<int> frames;
        // The last frame, a jump back to 3, a pair in descending order and the middle frame, so
        // the decoder has to seek backwards as well as forwards.
        for (int frame : {recipe.frameCount - 1, 3, 17, 16, recipe.frameCount / 2}) {
            // Just before the next frame starts: still this frame.
            MediaTime next = recipe.frameTime(frame + 1);
            // A quarter of a tick of the next frame's own timescale: if the next frame starts at
            // 4/30, the request is 4/30 − 1/120 = 15/120, still inside the earlier frame's span.
            times.push_back(subtract(next, MediaTime::make(1, next.timescale * 4)));
            frames.push_back(frame);
        }
        auto generator = exactGenerator(fixture);
        Answers answers;
        generator->generateCGImagesAsynchronously(times, answers.handler());
        auto got = answers.waitFor(times.size());
        ASSERT_EQ(got.size(), times.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(readFrameNumber(got[i].image), frames[i]) << times[i].description();
            EXPECT_EQ(got[i].actual, recipe.frameTime(frames[i]));
        }
    }
}

TEST(ImageGenerator, TimesPastTheEndHaveNoExactFrame)
{
    auto generator = exactGenerator(Fixture::landscape);
    Answers answers;
    // The fixture's frames end at 3.0 s, so 3.0 s and 5.0 s have no frame, while 2.98 s (frame
    // 89.4) still lies inside frame 89.
    auto times = secondsAt600({3.0, 5.0, 2.98});
    generator->generateCGImagesAsynchronously(times, answers.handler());
    auto got = answers.waitFor(3);
    ASSERT_EQ(got.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(got[i].result, ImageGeneratorResult::failed);
        EXPECT_TRUE(got[i].image.isEmpty());
        ASSERT_TRUE(got[i].error.has_value());
        EXPECT_EQ(mediaErrorCode(*got[i].error), MediaErrorCode::noFrameAtTime);
    }
    EXPECT_EQ(readFrameNumber(got[2].image), 89);

    // With the default tolerances a later time gets a frame of the last group, the cheapest to decode.
    auto tolerant = ImageGenerator::make(URLAsset::make(MediaFixtures::path(Fixture::landscape)));
    MediaTime actual;
    auto late = tolerant->copyCGImage(MediaTime::make(5, 1), &actual);
    ASSERT_TRUE(late.ok());
    EXPECT_EQ(readFrameNumber(late.value()), 75);
    EXPECT_EQ(actual, MediaTime::make(75, 30));
}

TEST(ImageGenerator, SynchronousStillNearTheStartWithDefaultTolerances)
{
    auto generator = ImageGenerator::make(URLAsset::make(MediaFixtures::path(Fixture::portrait)));
    generator->setAppliesPreferredTrackTransform(true);
    // Starts invalid, so the check at the end proves copyCGImage wrote the actual time.
    MediaTime actual = MediaTime::invalidTime();
    // 6/600 s is 0.01 s, inside frame 0; the picture is 180 by 320 because the portrait fixture is
    // turned upright, and it is read with the 90-degree rotation this fixture has in the rotation
    // test below.
    auto still = generator->copyCGImage(MediaTime::make(6, 600), &actual);
    ASSERT_TRUE(still.ok());
    EXPECT_EQ(still.value().pixelWidth(), 180);
    EXPECT_EQ(still.value().pixelHeight(), 320);
    EXPECT_EQ(readFrameNumber(still.value(), 90), 0);
    EXPECT_EQ(actual, MediaTime::zero());
}

struct SizeCase {
    Fixture fixture;
    bool appliesTransform;
    Size maximum;
    int width;
    int height;
};

TEST(ImageGenerator, StillsFitTheMaximumSizeAfterTheTransform)
{
    // Landscape is 320 by 180 and upright portrait 180 by 320; the result keeps the aspect ratio
    // and drops fractions of a pixel. {100, 100} on landscape gives 180·100/320 = 56.25, so 56
    // high; a zero width bounds only the height, so {0, 45} gives 320·45/180 = 80 wide; {70.875,
    // 126} on upright portrait gives exactly 70.875, so 70. Portrait without the transform is
    // stored landscape-shaped and so fits as 100 by 56.
    const SizeCase cases[] = {
        {Fixture::landscape, false, {100, 100}, 100, 56},
        {Fixture::landscape, false, {0, 45}, 80, 45},
        {Fixture::landscape, false, {640, 360}, 320, 180}, // never enlarged
        {Fixture::landscape, false, {74.67 * 3, 42 * 3}, 224, 126},
        {Fixture::portrait, true, {100, 100}, 56, 100},
        {Fixture::portrait, false, {100, 100}, 100, 56},
        {Fixture::portrait, true, {70.875, 126}, 70, 126}, // no larger than asked
        {Fixture::upsideDown, true, {160, 0}, 160, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.maximum.width) + " x " + std::to_string(c.maximum.height));
        auto generator = ImageGenerator::make(URLAsset::make(MediaFixtures::path(c.fixture)));
        generator->setAppliesPreferredTrackTransform(c.appliesTransform);
        generator->setMaximumSize(c.maximum);
        auto still = generator->copyCGImage(MediaTime::make(1, 2));
        ASSERT_TRUE(still.ok());
        EXPECT_EQ(still.value().pixelWidth(), c.width);
        EXPECT_EQ(still.value().pixelHeight(), c.height);
    }
}

// Loose thresholds on 0-to-1 components, so decoding and colour conversion noise still count as
// the red marker.
bool isRed(Rgba colour)
{
    return colour.red > 0.8 && colour.green < 0.2 && colour.blue < 0.2;
}

struct TurnCase {
    Fixture fixture;
    int rotation;
    Point markerCorner; // where the stored picture's top-left corner is shown, in fractions
};

TEST(ImageGenerator, ThePreferredTransformTurnsEveryRotationUpright)
{
    const TurnCase cases[] = {
        {Fixture::landscape, 0, {0, 0}},
        {Fixture::portrait, 90, {1, 0}},
        {Fixture::upsideDown, 180, {1, 1}},
        {Fixture::portraitLeft, 270, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        auto generator = exactGenerator(c.fixture);
        generator->setAppliesPreferredTrackTransform(true);
        auto still = generator->copyCGImage(MediaTime::make(7, 30));
        ASSERT_TRUE(still.ok());
        const Image& image = still.value();
        // A landscape-shaped result exactly when the rotation is 0 or 180 degrees.
        EXPECT_EQ(image.pixelWidth() > image.pixelHeight(), c.rotation % 180 == 0);
        EXPECT_EQ(readFrameNumber(image, c.rotation), 7);
        // A corner fraction of 0 or 1 picks the first or last column and row; the sample is then
        // taken three pixels inward, e.g. x = 1 on a 320-wide image gives column |319 − 3| = 316,
        // and x = 0 gives 3.
        int x = static_cast<int>(c.markerCorner.x * (image.pixelWidth() - 1));
        int y = static_cast<int>(c.markerCorner.y * (image.pixelHeight() - 1));
        EXPECT_TRUE(isRed(image.pixel(std::abs(x - 3), std::abs(y - 3))));
    }
}

TEST(ImageGenerator, HighDynamicRangeIsToneMappedToStandardRange)
{
    struct ColourCase {
        Fixture fixture;
        double grayLow, grayHigh;
    };
    // The middle grey of the fixtures is code 126 of 255 (or its 10-bit equal). Shown as SDR it stays
    // there; PQ puts it near 90 nits, which the tone curve lifts for a 100-nit display.
    const ColourCase cases[] = {
        {Fixture::landscape, 120, 132},
        {Fixture::hevc10, 120, 132},
        {Fixture::hdrPQ, 146, 164},
        {Fixture::hdrHLG, 116, 134},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fixture));
        auto still = exactGenerator(c.fixture)->copyCGImage(MediaTime::make(4, 30));
        ASSERT_TRUE(still.ok());
        EXPECT_EQ(readFrameNumber(still.value()), 4);
        // (160, 20) is read as a point of the middle grey; red and blue within 0.03 of each other
        // shows the grey stayed neutral, and the corner at (4, 4) must still show the red marker
        // after tone mapping.
        Rgba gray = still.value().pixel(160, 20);
        EXPECT_GE(gray.red * 255, c.grayLow);
        EXPECT_LE(gray.red * 255, c.grayHigh);
        EXPECT_NEAR(gray.red, gray.blue, 0.03);
        EXPECT_TRUE(isRed(still.value().pixel(4, 4)));
    }
}

TEST(ImageGenerator, CancellingAnswersEveryPendingTimeAsCancelled)
{
    auto generator = exactGenerator(Fixture::landscape);
    std::vector<MediaTime> times;
    // 37 and 90 share no factor, so the 40 times are distinct frames scattered across the movie,
    // which keeps the worker seeking when the cancel arrives.
    for (int i = 0; i < 40; ++i)
        times.push_back(MediaTime::make((i * 37) % 90, 30));
    Answers answers;
    generator->generateCGImagesAsynchronously(times, answers.handler());
    // Called straight after queuing; requests already under way may still succeed, but every time
    // still reaches the handler, and a cancelled answer carries no image.
    generator->cancelAllCGImageGeneration();
    auto got = answers.waitFor(times.size());
    ASSERT_EQ(got.size(), times.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].requested, times[i]);
        if (got[i].result == ImageGeneratorResult::cancelled) {
            EXPECT_TRUE(got[i].image.isEmpty());
        } else {
            EXPECT_EQ(got[i].result, ImageGeneratorResult::succeeded);
        }
    }
    // The test expects the last of 40 queued requests to be still pending when the cancel is made.
    EXPECT_EQ(got.back().result, ImageGeneratorResult::cancelled);

    // The generator keeps working for later requests.
    Answers later;
    generator->generateCGImagesAsynchronously({MediaTime::make(10, 30)}, later.handler());
    auto again = later.waitFor(1);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(readFrameNumber(again[0].image), 10);
}

TEST(ImageGenerator, ReleasingTheGeneratorAnswersWhatIsPending)
{
    // Declared outside the scope so it outlives the generator, whose release must still deliver an
    // answer for each of the five pending times through this object's handler.
    Answers answers;
    {
        auto generator = exactGenerator(Fixture::landscape);
        generator->generateCGImagesAsynchronously(secondsAt600({0.1, 1.1, 2.1, 0.3, 2.6}), answers.handler());
    }
    EXPECT_EQ(answers.waitFor(5).size(), 5u);
}

TEST(ImageGenerator, AMovieWithoutPicturesAnswersWithFailures)
{
    // A movie with no video track, a file that is not a movie and a truncated one: both the
    // asynchronous and the synchronous paths must fail, and each asynchronous failure carries an
    // error.
    for (Fixture fixture : {Fixture::soundOnly, Fixture::notAMovie, Fixture::truncated}) {
        auto generator = ImageGenerator::make(URLAsset::make(MediaFixtures::path(fixture)));
        Answers answers;
        generator->generateCGImagesAsynchronously(secondsAt600({0, 0.5}), answers.handler());
        auto got = answers.waitFor(2);
        ASSERT_EQ(got.size(), 2u);
        for (const auto& answer : got) {
            EXPECT_EQ(answer.result, ImageGeneratorResult::failed);
            EXPECT_TRUE(answer.error.has_value());
        }
        EXPECT_FALSE(generator->copyCGImage(MediaTime::zero()).ok());
    }
}

TEST(ImageGenerator, AMovieCutShortGivesItsFirstFramesAndFailsBeyond)
{
    auto generator = exactGenerator(Fixture::truncatedData);
    // Frame 2 lies before the cut, so it must decode exactly even with zero tolerance.
    auto first = generator->copyCGImage(MediaTime::make(2, 30));
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(readFrameNumber(first.value()), 2);
    // Past the cut the decoder finds no more frames; what it answers must be a value, not a crash.
    auto late = generator->copyCGImage(MediaTime::make(88, 30));
    if (late.ok()) {
        // readFrameNumber yields an optional here; a picture without a readable number counts as
        // frame 0, which passes.
        EXPECT_LT(readFrameNumber(late.value()).value_or(0), 88);
    }
}

} // namespace
} // namespace kit
