/*
 * Tests VideoTrimmer on its own: a 350 by 50 strip at (20, 400) in a window made for each test.
 * Assets are either SpanAssets, which need no decoding, or movie fixtures. Each test sets the
 * asset and progress through show, which lays the strip out right away. It then reads frames,
 * drives touches through the harness, or calls the zoom and marker methods directly. The geometry
 * the expectations rest on: 16-point handles on each side, and a track from x = 32 to 318, which
 * gives 286 usable points. recordEvents logs the control events by short name so their order can
 * be compared.
 */
#include "kit/media/Asset.h"
#include "kit/testing/Harness.h"
#include "kit/testing/media/MediaFixtures.h"
#include "kit/ui/FeedbackGenerator.h"
#include "src/timing/VideoTrimmer.h"
#include "tests/src/timing/TimingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvel {
namespace {

using kit::Rect;
using kit::testing::Fixture;
using kit::testing::MediaFixtures;
using testing::seconds;
using testing::SpanAsset;

constexpr double stripWidth = 350;
// at() adds this origin to turn strip x positions into window points.
constexpr kit::Point stripOrigin{20, 400};

class VideoTrimmerTest : public ::testing::Test {
protected:
    // The device profile is a parameter so the pad-sized subclass can reuse the whole fixture.
    explicit VideoTrimmerTest(kit::DeviceProfile profile = kit::DeviceProfile::phone()) : harness(profile) {}

    kit::Harness harness;
    std::shared_ptr<kit::Window> window = harness.makeWindow();
    std::shared_ptr<VideoTrimmer> strip = kit::makeView<VideoTrimmer>(Rect{stripOrigin, {stripWidth, 50}});
    std::vector<std::string> events;

    // The strip goes under the root view's view so touches and layout reach it through the window.
    void SetUp() override { window->rootViewController()->view()->addSubview(strip); }

    // Sets the asset, then the progress, and lays out at once, so frames and thumbnails can be
    // read straight after.
    void show(std::shared_ptr<const kit::Asset> asset, kit::MediaTime progress = kit::MediaTime::zero())
    {
        strip->setAsset(std::move(asset));
        strip->setProgress(progress);
        strip->layoutIfNeeded();
    }

    void recordEvents()
    {
        // One action for each control event, each pushing its name onto events.
        const std::pair<kit::ControlEvents, const char*> named[] = {
            {VideoTrimmer::scrubbingDidBegin, "begin"},
            {VideoTrimmer::progressDidChange, "progress"},
            {VideoTrimmer::scrubbingDidEnd, "end"},
            {VideoTrimmer::interactionDidEnd, "interaction"},
        };
        for (auto [event, name] : named)
            strip->addAction([this, name = std::string(name)](kit::Control&) { events.push_back(name); }, event);
    }

    // A point of the strip in the window's coordinates.
    static kit::Point at(double x) { return {stripOrigin.x + x, stripOrigin.y + 25}; }

    // Counts heavy impacts of intensity 1; clamping a drag at either end produces one.
    size_t heavyImpacts() const
    {
        return std::count(harness.haptics().begin(), harness.haptics().end(),
                          kit::HapticEvent{kit::HapticEvent::Kind::impact, "heavy", 1});
    }
};

TEST_F(VideoTrimmerTest, TheWholeRangeLaysOutTheFrameTrackIndicatorAndCoversOnA350PointStrip)
{
    struct Case {
        double progress;
        Rect indicator, touchArea;
    };
    const Case cases[] = {
        {0, {32, 4, 4, 42}, {32, 4, 24, 42}},
        // The indicator stops short of the trailing handle; its touch area shifts left to end at 318.
        {3, {314, 4, 4, 42}, {294, 4, 24, 42}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        show(SpanAsset::make(3), seconds(c.progress));
        // In strip coordinates the frame spans 16 to 334; the wrapper is inset 4 points top and
        // bottom, so it is 42 high.
        EXPECT_EQ(strip->thumbView->frame(), (Rect{16, 0, 318, 50}));
        EXPECT_EQ(strip->thumbnailWrapperView->frame(), (Rect{16, 4, 318, 42}));
        // The track is the wrapper less its 16-point trailing rest: 318 − 16 = 302 wide. The two
        // rests sit at 0 and at 302.
        EXPECT_EQ(strip->thumbnailTrackView->frame(), (Rect{0, 0, 302, 42}));
        EXPECT_EQ(strip->leadingThumbRest->frame(), (Rect{0, 0, 16, 42}));
        EXPECT_EQ(strip->trailingThumbRest->frame(), (Rect{302, 0, 16, 42}));
        // The indicator is 4 points wide and at 0 s sits at 32, the track's start; its 24-point
        // touch area starts at the same place.
        EXPECT_EQ(strip->progressIndicator->frame(), c.indicator);
        EXPECT_EQ(strip->progressIndicatorControl->frame(), c.touchArea);
        // Both covers lie under the side handles, 8 points short of nothing.
        EXPECT_DOUBLE_EQ(strip->thumbnailLeadingCoverView->frame().minX(), 8);
        EXPECT_DOUBLE_EQ(strip->thumbnailLeadingCoverView->frame().maxX(), 16);
        // On the trailing side the cover runs from 350 − 48 = 302 to 350 − 40 = 310.
        EXPECT_DOUBLE_EQ(strip->thumbnailTrailingCoverView->frame().minX(), stripWidth - 48);
        EXPECT_DOUBLE_EQ(strip->thumbnailTrailingCoverView->frame().maxX(), stripWidth - 40);
    }
}

TEST_F(VideoTrimmerTest, TimesAndPositionsMapThroughTheUsableTrackOnThePixelGrid)
{
    show(SpanAsset::make(60));
    struct Case {
        double seconds, x;
    };
    // 286 points for 60 s, rounded to thirds of a point (the phone's scale is 3).
    const Case cases[] = {{0, 32}, {30, 175}, {60, 318}, {1, 32 + std::round(286.0 / 60 * 3) / 3}, {-6, 32 + std::round(-6 * 286.0 / 60 * 3) / 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_NEAR(strip->positionOfTime(seconds(c.seconds)), c.x, 1e-9);
    }
    // The mapping inverts exactly at 175, and the times it returns use timescale 600.
    EXPECT_EQ(strip->timeAtPosition(175), seconds(30));
    EXPECT_EQ(strip->timeAtPosition(32).timescale, 600);
}

TEST_F(VideoTrimmerTest, WithoutAnAssetOrWithAnEmptyOneEveryTimeSitsAtTheTrackStart)
{
    strip->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(strip->positionOfTime(seconds(5)), 32);
    // With no asset, the indicator still gets a finite x instead of one derived from a zero
    // duration.
    EXPECT_TRUE(std::isfinite(strip->progressIndicator->frame().x()));
    EXPECT_TRUE(strip->thumbnails.empty());
    // A zero-length asset also puts every time at the track's start.
    show(SpanAsset::make(0));
    EXPECT_DOUBLE_EQ(strip->positionOfTime(seconds(5)), 32);
}

TEST_F(VideoTrimmerTest, SettingNoAssetKeepsTheRangeAndAnUnchangedInsetMarksNothing)
{
    show(SpanAsset::make(60, kit::Size{1920, 1080}));
    auto rows = strip->thumbnails.size();
    strip->setAsset(nullptr);
    strip->layoutIfNeeded();
    EXPECT_EQ(strip->range(), kit::TimeRange::make(kit::MediaTime::zero(), seconds(60)));
    // Setting a null asset keeps the previous range and the row of thumbnails.
    EXPECT_EQ(strip->thumbnails.size(), rows);
    strip->setHorizontalInset(16);
    // The inset is already 16, so setting 16 requests no layout, while 20 does.
    EXPECT_FALSE(strip->needsLayout());
    strip->setHorizontalInset(20);
    EXPECT_TRUE(strip->needsLayout());
}

TEST_F(VideoTrimmerTest, TheZoomWindowIsFourSecondsOrTwiceAShortVideoAroundTheIndicator)
{
    struct Case {
        double duration, progress, start, window;
    };
    // The window is 4 s, except for videos of 4 s or less, where it is twice their length. The
    // table gives where each window starts: a minute at 30 s starts at 28; 3 s at 1.5 s starts at
    // −1.5, before zero; both 4 s and 4.01 s at 0 start at 0.
    const Case cases[] = {
        {60, 30, 28, 4},
        {3, 1.5, -1.5, 6},
        {4, 0, 0, 8},
        {4.01, 0, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        // Clears the previous case's zoom before the next asset is shown.
        strip->finishInteraction();
        show(SpanAsset::make(c.duration), seconds(c.progress));
        double before = strip->progressIndicator->center().x;
        strip->zoomAroundProgress();
        harness.advance(0.6);
        EXPECT_TRUE(strip->isZoomedIn);
        EXPECT_NEAR(strip->zoomedInRange.start.seconds(), c.start, 1e-9);
        EXPECT_NEAR(strip->zoomedInRange.duration.seconds(), c.window, 1e-9);
        // Zooming leaves the indicator where it was, within half a point.
        EXPECT_NEAR(strip->progressIndicator->center().x, before, 0.5);
    }
}

class VideoTrimmerOnTwoTimesScreenTest : public VideoTrimmerTest {
protected:
    VideoTrimmerOnTwoTimesScreenTest() : VideoTrimmerTest(kit::DeviceProfile::pad()) {}
};

TEST_F(VideoTrimmerOnTwoTimesScreenTest, AShortVideoZoomedFromBeforeZeroFramesAndDimsOnlyTheVideo)
{
    show(SpanAsset::make(3), seconds(1.5));
    strip->zoomAroundProgress();
    harness.advance(0.6);
    // Zoomed from −1.5 s over a 6 s window, 0 s falls at 32 + 1.5 × 286 / 6 = 103.5. The frame
    // starts 16 points before that, at 87.5, and the leading cover ends 8 points before it, at
    // 95.5.
    EXPECT_DOUBLE_EQ(strip->thumbView->frame().x(), 87.5);
    Rect cover = strip->thumbnailLeadingCoverView->frame();
    EXPECT_DOUBLE_EQ(strip->thumbnailWrapperView->frame().x() + cover.maxX(), 95.5);
}

TEST_F(VideoTrimmerTest, ThumbnailTimesAndPlacesFollowTheOrientedPicture)
{
    struct Case {
        Fixture fixture;
        double width;
        size_t count;
    };
    // Both fixtures have a 16:9 picture, as a camera records it; the portrait one is turned a quarter.
    const Case cases[] = {{Fixture::landscape, 74.6667, 11}, {Fixture::portrait, 23.625, 15 + 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fixture));
        strip->thumbnails.clear();
        show(kit::URLAsset::make(MediaFixtures::path(c.fixture)));
        EXPECT_NEAR(strip->thumbnailSize.width, c.width, 1e-3);
        EXPECT_DOUBLE_EQ(strip->thumbnailSize.height, 42);
        ASSERT_EQ(strip->thumbnails.size(), c.count);
        double duration = strip->range().duration.seconds();
        // The count − 6 steps span the whole duration, so the last five thumbnails of each row lie
        // past the video's end.
        double step = duration / (c.count - 6);
        for (size_t j = 0; j < c.count; ++j) {
            const auto& thumbnail = strip->thumbnails[j];
            EXPECT_NEAR(thumbnail.time.seconds(), step * j, 1e-3);
            // Thumbnail times use twice the asset's timescale.
            EXPECT_EQ(thumbnail.time.timescale, 2 * strip->asset()->duration().timescale);
            double x = strip->thumbnailTrackView->convertPointTo(thumbnail.imageView->frame().origin, strip.get()).x;
            // Each thumbnail sits at its own time's position, to within about one pixel at scale
            // 3.
            EXPECT_NEAR(x, 32 + 286 / duration * thumbnail.time.seconds(), 0.34);
        }
    }
    // The landscape row: 57.2 points apart, starting at 32.
    show(kit::URLAsset::make(MediaFixtures::path(Fixture::landscape)));
    harness.advance(0.6);
    ASSERT_EQ(strip->thumbnails.size(), 11u);
    // Five steps over 286 points put the landscape thumbnails 57.2 points apart.
    EXPECT_NEAR(strip->thumbnails[1].imageView->frame().x() - strip->thumbnails[0].imageView->frame().x(), 57.2, 0.34);
}

TEST_F(VideoTrimmerTest, AZoomedRowOfALongVideoStartsThreeStepsEarlyAtTwiceTheTimescale)
{
    show(SpanAsset::make(60, kit::Size{1920, 1080}), seconds(30));
    strip->zoomAroundProgress();
    harness.advance(0.6); // the first row has faded and gone
    ASSERT_EQ(strip->thumbnails.size(), 14u);
    for (size_t j = 0; j < 14; ++j) {
        // The 28–32 s window with a 0.8 s step: 14 thumbnails from 25.6 s to 36.0 s, at timescale
        // 1200, which is twice 600.
        EXPECT_NEAR(strip->thumbnails[j].time.seconds(), 28 - 2.4 + 0.8 * j, 1e-9);
        EXPECT_EQ(strip->thumbnails[j].time.timescale, 1200);
    }
}

TEST_F(VideoTrimmerTest, AnAssetTimescaleThatCannotBeDoubledIsKept)
{
    // Doubling 2^30 would exceed the range of int32_t, so the thumbnails keep the asset's own
    // timescale.
    show(SpanAsset::make(60, kit::Size{1920, 1080}, 1 << 30));
    ASSERT_FALSE(strip->thumbnails.empty());
    EXPECT_EQ(strip->thumbnails.back().time.timescale, 1 << 30);
}

TEST_F(VideoTrimmerTest, RowsAreMadeOnlyForANewSizeOrSpanAndTheOldRowFadesAndGoes)
{
    show(kit::URLAsset::make(MediaFixtures::path(Fixture::landscape)));
    auto first = strip->thumbnails;
    strip->setNeedsLayout();
    strip->layoutIfNeeded();
    // Laying out again with an unchanged size and span reuses the row.
    EXPECT_EQ(strip->thumbnails.size(), first.size());
    auto firstGenerator = strip->generator;

    // A second asset while the first row's images may still be arriving.
    show(kit::URLAsset::make(MediaFixtures::path(Fixture::portrait)));
    EXPECT_NE(strip->generator, firstGenerator);
    // The new asset gets a new generator, and its row of 21 is added while the old row is still
    // there.
    EXPECT_EQ(strip->thumbnails.size(), first.size() + 21);
    harness.advance(0.26);
    EXPECT_LT(first.front().imageView->alpha(), 1);
    // The old row has begun fading by 0.26 s, and by 0.56 s it is out of both the list and the
    // view tree.
    harness.advance(0.3);
    EXPECT_EQ(strip->thumbnails.size(), 21u);
    EXPECT_EQ(first.front().imageView->superview(), nullptr);
    // Every thumbnail inside the video gets its picture; those past its end stay empty.
    double duration = strip->range().duration.seconds();
    EXPECT_TRUE(harness.runUntil([&] {
        return std::all_of(strip->thumbnails.begin(), strip->thumbnails.end(), [&](const auto& t) {
            return !t.imageView->image().isEmpty() || t.time.seconds() >= duration;
        });
    }, 20));
}

TEST_F(VideoTrimmerTest, ADragSendsItsEventsInOrderAndClampsWithOneImpactPerExcursion)
{
    show(SpanAsset::make(60));
    recordEvents();
    harness.touchDown(at(100));
    // Touching down sends begin and then one progress event at once.
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "progress"}));
    EXPECT_TRUE(strip->isScrubbing);
    harness.touchMove(at(400)); // past the end
    // Progress clamps at the duration.
    EXPECT_EQ(strip->progress(), seconds(60));
    harness.touchMove(at(380));
    harness.touchMove(at(200)); // back inside
    harness.touchMove(at(360)); // past the end again
    harness.touchMove(at(200));
    harness.touchMove(at(-50)); // past the start
    EXPECT_EQ(strip->progress(), kit::MediaTime::zero());
    harness.touchUp(at(-50));
    // Three impacts, one for each time the finger crosses an end, whether at 400 or 360. The move
    // to 380 stays past the end and adds none.
    EXPECT_EQ(heavyImpacts(), 3u);
    EXPECT_FALSE(strip->isScrubbing);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()), (std::vector<std::string>{"end", "interaction"}));
    // Seven progress events: one for the touch down and one for each of the six moves, including
    // the clamped ones; end and then interaction come last.
    EXPECT_EQ(std::count(events.begin(), events.end(), "progress"), 7);
}

TEST_F(VideoTrimmerTest, RestingAfterAMovementZoomsAndLiftingRestores)
{
    show(SpanAsset::make(60));
    harness.touchDown(at(100));
    harness.advance(1);
    // A finger that rests without having moved never zooms.
    EXPECT_FALSE(strip->isZoomedIn); // a finger that never moved
    harness.touchMove(at(175));
    harness.advance(0.4);
    EXPECT_FALSE(strip->isZoomedIn);
    harness.advance(0.2);
    // After a move, resting for more than 0.4 s and at most 0.6 s zooms the strip; 175 is 30 s, so
    // the window starts at 28.
    EXPECT_TRUE(strip->isZoomedIn);
    EXPECT_NEAR(strip->zoomedInRange.start.seconds(), 28, 1e-9);
    // Zoomed, four seconds span the usable width: 71.5 points to the second.
    harness.touchMove(at(175 + 71.5));
    EXPECT_NEAR(strip->progress().seconds(), 31, 1e-2);
    harness.touchUp(at(175 + 71.5));
    // Lifting the finger restores the full range, and the indicator settles back at its time's
    // position.
    EXPECT_FALSE(strip->isZoomedIn);
    harness.advance(0.6);
    EXPECT_NEAR(strip->progressIndicator->center().x, strip->positionOfTime(strip->progress()), 0.5);
}

TEST_F(VideoTrimmerTest, TouchesOutsideTheFrameOrOnAMarkerDoNotScrub)
{
    show(SpanAsset::make(60), seconds(30));
    recordEvents();
    // Taps at 8 and 342 fall outside the frame, which spans 16 to 334.
    harness.tap(at(8));
    harness.tap(at(stripWidth - 8));
    strip->addDot();
    strip->layoutIfNeeded();
    // A tap on a marker sends no scrubbing event either.
    harness.tap(*strip->dots.front());
    EXPECT_TRUE(events.empty());
}

TEST_F(VideoTrimmerTest, MarkersAreNumberedByCountAndKeepTheirPlaceWhenZoomed)
{
    show(SpanAsset::make(60), seconds(10));
    strip->addDot();
    strip->setProgress(seconds(20));
    strip->layoutIfNeeded();
    strip->addDot();
    strip->removeLastDot();
    // removeLastDot doesn't remove anything until pending work runs.
    EXPECT_EQ(strip->dots.size(), 2u); // removal waits for a later turn
    harness.runPending();
    strip->addDot();
    // Traced: markers at 10 s and 20 s, one removal run, then a new marker at 20 s, which is
    // titled "2" because it is the second.
    ASSERT_EQ(strip->dots.size(), 2u);
    EXPECT_EQ(strip->dots[0]->currentTitle(), "1");
    EXPECT_EQ(strip->dots[1]->currentTitle(), "2");
    strip->layoutIfNeeded();
    double firstX = strip->dots[0]->center().x;
    EXPECT_NEAR(firstX, strip->positionOfTime(seconds(10)), 0.5);
    strip->zoomAroundProgress();
    harness.advance(0.6);
    // Zooming doesn't move markers, and they stay fully opaque.
    EXPECT_DOUBLE_EQ(strip->dots[0]->center().x, firstX);
    for (const auto& dot : strip->dots)
        EXPECT_EQ(dot->alpha(), 1);
    strip->removeLastDot();
    strip->removeLastDot();
    strip->removeLastDot();
    // The third removal finds no marker left, and the list ends up empty.
    harness.runPending();
    EXPECT_TRUE(strip->dots.empty());
}

} // namespace
} // namespace tarvel
