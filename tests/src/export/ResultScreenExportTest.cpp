/*
 * Drives the result screen through a test harness on a simulated clock: show it, open the
 * resolution sheet, choose a resolution and advance time until the export ends. The tests then
 * check the saved library files, console lines, toasts and the saved counts in the defaults. Video
 * exports are checked by probing the movie's container and stream, and by decoding frames to see
 * which scorecard frame the overlay shows at each moment. Photo exports are checked by sampling
 * the composite's pixels. HeldBackgroundQueue blocks the global queue so a save can outlast the
 * next export's start, and a file-size limit imitates a full disk.
 */
#include "src/export/FinalVideoViewController.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/GlobalQueue.h"
#include "kit/foundation/StopRegistry.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/graphics/GraphicsContext.h"
#include "kit/media/Asset.h"
#include "kit/testing/media/FixtureMovieWriter.h"
#include "kit/testing/media/MediaFixtures.h"
#include "kit/testing/media/MediaProbe.h"
#include "src/export/ExportResolution.h"
#include "src/export/HoleEndEstimate.h"
#include "src/export/OverlayGeometry.h"
#include "src/export/OverlayVideoExport.h"
#include "src/export/PhotoComposite.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/kit/media/ExportTestSupport.h"
#include "tests/src/export/ResultScreenTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using kit::testing::Fixture;
using kit::testing::MediaFixtures;

// A movie of the test's own, written once per process.
std::string fixtureMovie(const std::string& name, const kit::testing::MovieRecipe& recipe)
{
    std::string path = MediaFixtures::directory() + "/" + name;
    // An existing file is reused as it stands, so a changed recipe only takes effect once the old
    // file is removed.
    if (!fs::exists(path)) {
        EXPECT_TRUE(kit::testing::writeFixtureMovie(path, recipe));
    }
    return path;
}

// A portrait phone movie of five seconds: stored 320 × 180, turned a quarter by its display matrix.
std::string fiveSecondPortrait()
{
    return fixtureMovie("five-second-portrait.mov", {.frameRateNumerator = 10, .frameCount = 50, .rotation = 90});
}

// Sixteen seconds at two frames a second: long enough for a hole-end estimate that the scores shape.
std::string sixteenSecondClip()
{
    return fixtureMovie("sixteen-second.mov", {.width = 64, .height = 36, .frameRateNumerator = 2, .frameCount = 32});
}

// Half a second at 10 frames a second, enough for a 4K export to finish quickly.
std::string halfSecondClip()
{
    return fixtureMovie("half-second.mov", {.width = 64, .height = 36, .frameRateNumerator = 10, .frameCount = 5});
}

// Reads the integer stored under key in the standard defaults, such as the count of saved videos.
int64_t counter(const char* key) { return kit::UserDefaults::standard().integerForKey(key); }

// Counts the views the harness finds with this text, which is how toasts are counted.
size_t toastsReading(kit::Harness& harness, const std::string& text) { return harness.findViewsWithText(text).size(); }

// Which scorecard frame the movie's picture at `seconds` shows, reading a row across the overlay.
int frameShownAt(const kit::testing::DecodedMovie& movie, double seconds, const OverlayGeometry& geometry,
                 kit::Size render, int holes)
{
    size_t index = 0;
    // Picks the last decoded frame whose time is at or before seconds. The 1e-6 slack keeps a
    // frame stamped exactly at that moment from being skipped through rounding.
    while (index + 1 < movie.times.size() && movie.times[index + 1] <= seconds + 1e-6)
        ++index;
    kit::Rect overlay = testing::overlayInPicture(geometry, render);
    // Reads along the overlay's middle row, 2 pixels in from each side, to tell which of the
    // holes' frames is drawn there.
    return testing::frameShownInRow(movie.frames.at(index), static_cast<int>(overlay.midY()),
                                    static_cast<int>(overlay.minX()) + 2, static_cast<int>(overlay.maxX()) - 2, holes);
}

TEST(ResultScreenExportTest, TheMovieLandsInTheLibraryWithFrameKFromTheKthHoleEnd)
{
    kit::Harness harness;
    // Holes end at 1, 2 and 3.2 s in a five-second portrait movie.
    auto screen = testing::showResultScreen(harness,
        {.videoPath = fiveSecondPortrait(), .selectedHoles = 3, .timestamps = {1, 2, 3.2}});
    ASSERT_TRUE(screen);

    auto sheet = testing::openResolutionSheet(harness, *screen);
    ASSERT_TRUE(sheet);
    // Resolution index 3, whose render size is later taken from renderSizeForResolution(3).
    ASSERT_TRUE(testing::chooseResolution(harness, *sheet, 3));
    ASSERT_TRUE(harness.runUntil([&] { return screen->loadingVC != nullptr; }));
    // The card comes in half a second later, and its bar follows the export part of the way.
    harness.advance(0.45);
    // At 0.45 s the card's view is not loaded yet. After that, up to 30 steps of 0.05 s (1.5 s)
    // wait for it to show.
    EXPECT_FALSE(screen->loadingVC->isViewLoaded());
    for (int step = 0; step < 30 && !screen->loadingVC->isVisible(); ++step)
        harness.advance(0.05);
    ASSERT_TRUE(screen->loadingVC->isVisible());
    EXPECT_TRUE(harness.findViewWithText("Downloading"));
    // Records whether the bar was ever seen strictly between empty and full, its share being the
    // bar's width over the container's width.
    bool seenPartWay = false;
    ASSERT_TRUE(testing::advanceUntil(harness, [&] {
        auto& card = *screen->loadingVC;
        double share = card.progressView->frame().width() / card.loadViewContainer->bounds().width();
        seenPartWay = seenPartWay || (share > 0 && share < 1);
        return testing::exportHasEnded(harness);
    }));
    EXPECT_TRUE(seenPartWay);
    // One toast, one console line and a count of 1 confirm a single save.
    EXPECT_EQ(toastsReading(harness, "Video saved to library"), 1u);
    EXPECT_TRUE(harness.consoleContains("Your video was successfully saved."));
    EXPECT_EQ(counter(DefaultsKeys::videosSaved), 1);

    auto files = testing::libraryFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string movie = *files.begin();
    EXPECT_EQ(fs::path(movie).extension(), ".mov");
    QJsonObject probed = kit::testing::probe(movie);
    // An MP4 would probe as the same family of formats; only a QuickTime movie carries the "qt" brand.
    EXPECT_EQ(probed["format"].toObject()["tags"].toObject()["major_brand"].toString(), "qt  ");
    QJsonObject video = kit::testing::streamOfType(probed, "video");
    // The movie's video stream must have the render size chosen for resolution 3.
    kit::Size render = renderSizeForResolution(3);
    EXPECT_EQ(video["width"].toInt(), render.width);
    EXPECT_EQ(video["height"].toInt(), render.height);

    auto decoded = kit::testing::decodeMovie(movie);
    ASSERT_FALSE(decoded.frames.empty());
    auto source = openVideoForExport(*screen->videoURL);
    ASSERT_TRUE(source);
    const kit::AssetTrack& track = *source.value().videoTrack;
    // The geometry is rebuilt from the source track and the screen's overlay fractions to locate
    // the overlay in the decoded frames.
    OverlayGeometry geometry =
        overlayGeometry(track.naturalSize(), track.preferredTransform(), render, screen->overlayFractions());
    // The fixture's quarter turn must be seen as rotated, or the overlay would be looked for in
    // the wrong place.
    ASSERT_TRUE(geometry.rotated);
    // Each moment lies 0.05 s to one side of a whole second, so a change that lands a frame off
    // its second would fail.
    struct Moment {
        double seconds;
        int frame;
    };
    // 3.2 s counts as 3 s: whole seconds.
    for (Moment m : {Moment{0.0, 0}, Moment{0.95, 0}, Moment{1.05, 1}, Moment{1.95, 1}, Moment{2.05, 2},
                     Moment{2.95, 2}, Moment{3.05, 3}, Moment{4.95, 3}})
        EXPECT_EQ(frameShownAt(decoded, m.seconds, geometry, render, 3), m.frame) << "at " << m.seconds << " s";
}

TEST(ResultScreenExportTest, WithoutMarksTheEstimateIsMadeOnceAndEachExportConfirmsOnce)
{
    kit::Harness harness;
    // No timestamps are given, so the screen must estimate the hole ends itself.
    auto screen = testing::showResultScreen(harness, {.videoPath = sixteenSecondClip(), .selectedHoles = 3});
    // Scores are stored before the export, which reads them from the defaults.
    kit::UserDefaults::standard().set(kit::PropertyList::Array{"2", "1", "1"}, DefaultsKeys::scoreArray);
    double duration = kit::URLAsset::make(*screen->videoURL)->duration().seconds();
    // The estimate expected from these scores, three holes and the clip's duration.
    auto estimate = estimateHoleEndTimes({"2", "1", "1"}, 3, duration, 7.0);
    // Long enough that the scores, not the end of the video, place the first hole's end.
    ASSERT_NE(estimateHoleEndTimes({"9", "9", "9"}, 3, duration, 7.0), estimate);

    // Exports at resolution 3, waits for the end, and reports whether it ended and which library
    // files are new.
    auto first = testing::exportFromResultScreen(harness, *screen, 3);
    ASSERT_TRUE(first.ended);
    EXPECT_EQ(screen->scoreArray, (std::vector<std::string>{"2", "1", "1"}));
    EXPECT_EQ(screen->timestamps, estimate);
    EXPECT_EQ(first.newFiles.size(), 1u);

    // The second export keeps the estimate even though the stored scores changed.
    kit::UserDefaults::standard().set(kit::PropertyList::Array{"9", "9", "9"}, DefaultsKeys::scoreArray);
    harness.advance(4); // the first toast goes
    auto second = testing::exportFromResultScreen(harness, *screen, 2);
    ASSERT_TRUE(second.ended);
    EXPECT_EQ(screen->scoreArray, (std::vector<std::string>{"9", "9", "9"})) << "the export read the store again";
    EXPECT_EQ(screen->timestamps, estimate);
    EXPECT_EQ(second.newFiles.size(), 1u) << "a new movie, not the first one overwritten";
    EXPECT_EQ(counter(DefaultsKeys::videosSaved), 2);
    // Only one toast is showing now; the first was given 4 s to go.
    EXPECT_EQ(toastsReading(harness, "Video saved to library"), 1u);

    // The card reporting twice for one export shows one toast.
    harness.advance(4);
    // Calling the finish handler again for the same export must add neither a toast nor a count.
    screen->didFinishVideoExport();
    harness.advance(1);
    EXPECT_EQ(toastsReading(harness, "Video saved to library"), 0u);
    EXPECT_EQ(counter(DefaultsKeys::videosSaved), 2);
}

// Holds the platform's background queue, as a slow photo library would: what is queued after it waits
// until `release`. It queues more holders than the queue has threads, so later work stays behind them.
class HeldBackgroundQueue {
public:
    // Each of the 16 tasks waits on its own copy of one shared future, so setting the promise once
    // frees them all.
    HeldBackgroundQueue()
    {
        std::shared_future<void> opened = opened_.get_future().share();
        for (int holder = 0; holder < 16; ++holder)
            kit::GlobalQueue::async([opened] { opened.wait(); });
    }
    ~HeldBackgroundQueue() { release(); }
    void release()
    {
        // Guards against setting the promise twice, which std::promise reports by throwing; the
        // destructor calls release even after an explicit release.
        if (!released_)
            opened_.set_value();
        released_ = true;
    }

private:
    std::promise<void> opened_;
    // Whether opened_ has been set.
    bool released_ = false;
};

TEST(ResultScreenExportTest, AnExportWhoseSaveOutlastsTheNextExportsStartIsStillConfirmedAndCounted)
{
    kit::Harness harness;
    // One hole end at 0.2 s in the half-second clip keeps both exports short.
    auto screen = testing::showResultScreen(harness,
        {.videoPath = halfSecondClip(), .selectedHoles = 3, .timestamps = {0.2}});

    auto sheet = testing::openResolutionSheet(harness, *screen);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(testing::chooseResolution(harness, *sheet, 3));
    ASSERT_TRUE(harness.runUntil([&] { return screen->loadingVC != nullptr; }));
    auto firstCard = screen->loadingVC;
    // The movie is being written; the library will take its time to answer.
    HeldBackgroundQueue library;
    // Waits up to 60 s for the first card to finish and be dismissed while its save is still
    // pending behind the holders.
    ASSERT_TRUE(testing::advanceUntil(
        harness,
        [&] { return firstCard->didFinishExporting && !firstCard->presentingViewController() && screen->isSavingVideo; },
        60));
    harness.advance(1);
    EXPECT_EQ(toastsReading(harness, "Video saved to library"), 0u) << "the confirmation waits for the library";

    // The next export starts, then the first one's answer comes.
    sheet = testing::openResolutionSheet(harness, *screen);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(testing::chooseResolution(harness, *sheet, 3));
    // Released only after the second export has been chosen, so the first save's answer arrives
    // after the next export has started.
    library.release();
    ASSERT_TRUE(harness.runUntil([&] { return harness.consoleContains("Your video was successfully saved."); }, 30));
    EXPECT_EQ(counter(DefaultsKeys::videosSaved), 1) << "the first export's own answer confirms it";
    EXPECT_EQ(toastsReading(harness, "Video saved to library"), 1u);

    // Counts the success lines so far; the second export's save brings the count to 2.
    auto saves = [&] {
        auto lines = harness.consoleLines();
        return std::count(lines.begin(), lines.end(), "Your video was successfully saved.");
    };
    ASSERT_TRUE(testing::advanceUntil(
        harness,
        [&] {
            // The second card is a new one, and it has both finished and been dismissed.
            return saves() == 2 && screen->loadingVC != firstCard && screen->loadingVC->didFinishExporting &&
                   !screen->loadingVC->presentingViewController();
        },
        60));
    harness.advance(1);
    EXPECT_EQ(counter(DefaultsKeys::videosSaved), 2);
    // Two separate movies: the second did not overwrite the first.
    EXPECT_EQ(testing::libraryFiles().size(), 2u);
}

TEST(ResultScreenExportTest, TheHighestResolutionRendersAt4KAtTheSourcesFrameRate)
{
    kit::Harness harness;
    auto screen = testing::showResultScreen(harness,
        {.videoPath = halfSecondClip(), .selectedHoles = 3, .timestamps = {0.2}});
    // Resolution index 0, with 300 s allowed. Index 0 is the one whose frame rate follows the
    // source.
    auto outcome = testing::exportFromResultScreen(harness, *screen, 0, 300);
    ASSERT_TRUE(outcome.ended);
    ASSERT_EQ(outcome.newFiles.size(), 1u);
    QJsonObject video = kit::testing::streamOfType(kit::testing::probe(outcome.newFiles.front()), "video");
    // 2160 × 3840, a 4K render in portrait.
    EXPECT_EQ(video["width"].toInt(), 2160);
    EXPECT_EQ(video["height"].toInt(), 3840);
    // The clip's 10 frames a second carry through, as exportFrameRate allows at index 0.
    EXPECT_EQ(video["r_frame_rate"].toString(), "10/1");
    EXPECT_EQ(toastsReading(harness, "Video saved to library"), 1u);
}

TEST(ResultScreenExportTest, ASecondSaveWhileOneRunsIsRefused)
{
    kit::Harness harness;
    auto screen = testing::showResultScreen(harness, {.videoPath = halfSecondClip()});
    auto url = kit::URL::fileURLWithPath(halfSecondClip());
    screen->saveVideoToPhotoLibrary(url);
    // The second call comes while the first save is running, so it only logs a refusal.
    screen->saveVideoToPhotoLibrary(url);
    EXPECT_TRUE(screen->isSavingVideo);
    auto lines = harness.consoleLines();
    // Exactly one refusal line for the one extra call.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "A save operation is already in progress. Ignoring this request."), 1);
    ASSERT_TRUE(testing::advanceUntil(harness, [&] { return !screen->isSavingVideo; }));
    EXPECT_TRUE(harness.consoleContains("Your video was successfully saved."));
    // Only the first save reached the library.
    EXPECT_EQ(testing::libraryFiles().size(), 1u);
}

// Failures: a clear message, no success toast, nothing half written in the library.
TEST(ResultScreenExportTest, FailuresSaySoAndLeaveNothingInTheLibrary)
{
    struct Case {
        const char* name;
        std::string video;
        // Runs before the screen is shown, to break the environment for that case.
        std::function<void(kit::Harness&)> before;
        std::string consoleStart;
    };
    // The truncated fixture fails partway through, so only the console prefix is fixed. The
    // sound-only movie fails at load with openVideoForExport's exact error, and the blocked
    // library fails at saving.
    const Case cases[] = {
        {"a video that stops decoding half way", MediaFixtures::path(Fixture::truncatedData), {},
         "Failed Error Domain="},
        {"a movie without a picture", MediaFixtures::path(Fixture::soundOnly), {},
         "Failed Error Domain=VideoEditing Code=0 \"Failed to load video track\""},
        {"a library folder that cannot be written", fiveSecondPortrait(),
         [](kit::Harness&) {
             // A file where the folder should be: the library cannot be made, whoever runs the test.
             fs::path folder = fs::path(kit::PhotoLibrary::libraryFolder().path());
             // The parent must exist for the blocking file to be written in place of the folder.
             fs::create_directories(folder.parent_path());
             fs::remove(folder);
             std::ofstream(folder) << "in the way";
         },
         "Error saving video: "},
    };
    for (const auto& c : cases) {
        kit::Harness harness;
        if (c.before)
            c.before(harness);
        auto screen = testing::showResultScreen(harness,
            {.videoPath = c.video, .selectedHoles = 3, .timestamps = {1, 2, 3}});
        auto outcome = testing::exportFromResultScreen(harness, *screen, 3);
        ASSERT_TRUE(outcome.ended) << c.name;
        EXPECT_TRUE(harness.findViewWithText("Export failed")) << c.name;
        EXPECT_FALSE(harness.findViewWithText("Video saved to library")) << c.name;
        EXPECT_EQ(counter(DefaultsKeys::videosSaved), 0) << c.name;
        EXPECT_TRUE(outcome.newFiles.empty()) << c.name;
        auto lines = harness.consoleLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.rfind(c.consoleStart, 0) == 0; }))
            << c.name;
        // A second later the card must be gone and the saving flag cleared, so another export
        // could start.
        harness.advance(1);
        EXPECT_FALSE(testing::presentedOver(*screen)) << c.name << ": the card has gone";
        EXPECT_FALSE(screen->isSavingVideo) << c.name;
    }
}

TEST(ResultScreenExportTest, AFullDiskFailsTheExportWithoutAPartialMovie)
{
    kit::Harness harness;
    auto screen = testing::showResultScreen(harness,
        {.videoPath = fiveSecondPortrait(), .selectedHoles = 3, .timestamps = {1, 2, 3}});
    testing::ResultScreenExport outcome;
    {
        // Limits written files to 4 × 1024 bytes inside this scope only, so the movie cannot be
        // written. The limit is lifted at the closing brace, before the checks run.
        kit::testing::ScopedFileSizeLimit fullDisk(4 * 1024);
        // The test stops if the limit could not be set, since the export would then succeed.
        ASSERT_TRUE(fullDisk.applied());
        outcome = testing::exportFromResultScreen(harness, *screen, 3);
    }
    ASSERT_TRUE(outcome.ended);
    EXPECT_TRUE(harness.findViewWithText("Export failed"));
    EXPECT_FALSE(harness.findViewWithText("Video saved to library"));
    EXPECT_TRUE(outcome.newFiles.empty());
    EXPECT_TRUE(harness.consoleContains("Failed Error Domain="));
    EXPECT_EQ(counter(DefaultsKeys::videosSaved), 0);
}

TEST(ResultScreenExportTest, RefusedAccessStartsNothing)
{
    kit::Harness harness;
    auto screen = testing::showResultScreen(harness, {.videoPath = fiveSecondPortrait()});
    // Access is stored as denied before the resolution is chosen.
    kit::UserDefaults::standard().set("denied", kit::PhotoLibrary::accessSettingKey);
    auto sheet = testing::openResolutionSheet(harness, *screen);
    ASSERT_TRUE(testing::chooseResolution(harness, *sheet, 3));
    // Runs 0.3 s with no end condition, then advances 2 s, giving any export time to start.
    harness.runUntil([] { return false; }, 0.3);
    harness.advance(2);
    // No card, nothing presented and no end reported: nothing was started.
    EXPECT_FALSE(screen->loadingVC);
    EXPECT_FALSE(testing::presentedOver(*screen));
    EXPECT_FALSE(testing::exportHasEnded(harness));
}

TEST(ResultScreenExportTest, EmptyFrameListsExportNothingAndSaySo)
{
    // Runs once for a video and once for a photo.
    for (bool photo : {false, true}) {
        kit::Harness harness;
        testing::ResultScreenInputs inputs;
        if (photo) {
            kit::GraphicsContext context({300, 400}, 1, kit::ContextOpacity::opaque);
            inputs.pickedImage = context.image();
        } else {
            inputs.videoPath = fiveSecondPortrait();
        }
        // Both frame lists are set empty, so there is no scorecard frame to draw.
        inputs.screenshotsWhite = std::vector<kit::Image>{};
        inputs.screenshotsBlack = std::vector<kit::Image>{};
        auto screen = testing::showResultScreen(harness, inputs);
        // 20 s is allowed; the refusal comes without any export running.
        auto outcome = testing::exportFromResultScreen(harness, *screen, 3, 20);
        ASSERT_TRUE(outcome.ended) << (photo ? "photo" : "video");
        EXPECT_TRUE(harness.consoleContains("Nothing to export: the scorecard has no frames."));
        EXPECT_TRUE(harness.findViewWithText("Export failed"));
        EXPECT_TRUE(outcome.newFiles.empty());
        EXPECT_FALSE(screen->loadingVC);
    }
}

TEST(ResultScreenExportTest, ThePhotoGetsTheScorecardWhereThePreviewShowsItAfterFiveSeconds)
{
    kit::Harness harness;
    auto screen = testing::showResultScreen(harness,
        {.pickedImage = testing::bluePhoto({3000, 4000}), .selectedHoles = 3});
    // Red and opaque: the overlay's card is easy to find in the photo.
    harness.tap(*screen->colorWell);
    ASSERT_TRUE(harness.answerColorDialog(kit::Color::rgba(1, 0, 0)));
    // The overlay's frame is read only after the five taps, so the expected place reflects them.
    for (int tap = 0; tap < 5; ++tap)
        screen->plusTapped();
    // The expected place comes from the preview's size and the overlay view's frame, mapped into
    // the 3000 × 4000 photo.
    kit::Rect expected = overlayRectInPhoto({3000, 4000}, screen->videoView->bounds().size,
                                            screen->scorecardImageView->frame());

    auto sheet = testing::openResolutionSheet(harness, *screen);
    ASSERT_TRUE(testing::chooseResolution(harness, *sheet, 1));
    double started = harness.clock().mediaTime();
    ASSERT_TRUE(testing::advanceUntil(harness, [&] { return testing::exportHasEnded(harness); }));
    EXPECT_GE(harness.clock().mediaTime() - started, 5.0 + 0.75) << "the card stays its five seconds";
    EXPECT_TRUE(harness.findViewWithText("Image saved to library"));
    EXPECT_TRUE(harness.consoleContains("Image saved successfully!"));
    EXPECT_EQ(counter(DefaultsKeys::imagesSaved), 1);

    auto files = testing::libraryFiles();
    ASSERT_EQ(files.size(), 1u);
    auto saved = kit::Image::fromFile(*files.begin());
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved.value().pixelWidth(), 3000);
    ASSERT_EQ(saved.value().pixelHeight(), 4000);
    // A pixel counts as card when its red exceeds 0.8; the photo itself is blue.
    auto isCard = [&](double x, double y) { return saved.value().pixel(int(x), int(y)).red > 0.8; };
    // Pixels 4 inside each edge must be card and pixels 4 outside must not, so the card is neither
    // shifted nor resized by more than that.
    EXPECT_TRUE(isCard(expected.minX() + 4, expected.midY()));
    EXPECT_TRUE(isCard(expected.maxX() - 4, expected.midY()));
    EXPECT_TRUE(isCard(expected.midX(), expected.minY() + 4));
    EXPECT_TRUE(isCard(expected.midX(), expected.maxY() - 4));
    EXPECT_FALSE(isCard(expected.minX() - 4, expected.midY()));
    EXPECT_FALSE(isCard(expected.maxX() + 4, expected.midY()));
    EXPECT_FALSE(isCard(expected.midX(), expected.minY() - 4));
    EXPECT_FALSE(isCard(expected.midX(), expected.maxY() + 4));
}

// The photo is still being drawn when the program quits: the quit waits for it, so that its hop back to the
// screen comes before the run loop goes.
TEST(ResultScreenExportTest, AQuitWaitsForThePhotoBeingDrawn)
{
    kit::Harness harness;
    auto screen = testing::showResultScreen(harness,
        {.pickedImage = testing::bluePhoto({6000, 8000}), .selectedHoles = 3});
    ASSERT_TRUE(kit::GlobalQueue::isIdle());
    auto sheet = testing::openResolutionSheet(harness, *screen);
    ASSERT_TRUE(testing::chooseResolution(harness, *sheet, 1));
    // The photo drawing has been queued on the global queue.
    ASSERT_FALSE(kit::GlobalQueue::isIdle()) << "the photo is being drawn";

    kit::StopRegistry::stopAll();
    // The drawing has ended or will never start; the queue still counts a task until its worker has let
    // go of it, a moment after, and far sooner than a photo of this size is drawn.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    // Polls each millisecond until the queue is idle or 250 ms have passed.
    while (!kit::GlobalQueue::isIdle() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(kit::GlobalQueue::isIdle());
}

} // namespace
} // namespace tarvel
