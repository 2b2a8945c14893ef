/*
 * Marking-screen scenes. showScreen pushes the marking screen on a textured fixture movie and
 * waits until the player has a decoded frame. Scenes then may close the popup card, add three
 * marks at set times, or press and slide on the trimmer strip. Each ends by waiting until the
 * strip's thumbnails are drawn. Every wait on decoding is bounded by decodeTimeout.
 */
#include "kit/testing/media/FixtureMovieWriter.h"
#include "kit/testing/media/MediaFixtures.h"
#include "tests/gallery/Gallery.h"
#include "tests/src/timing/TimingTestSupport.h"

#include <filesystem>

namespace tarvel::gallery {

namespace {

// The limit passed to every runUntil in this file.
constexpr double decodeTimeout = 20;

// A moving, textured picture looks like a round on the course more than the numbered test frames do.
const std::string& galleryMovie()
{
    // Made once per process; the movie file is written only if absent, so later runs reuse it, and
    // a failed write is ignored.
    static const std::string path = [] {
        std::string movie = kit::testing::MediaFixtures::directory() + "/gallery-round.mov";
        if (!std::filesystem::exists(movie)) {
            kit::testing::MovieRecipe recipe;
            recipe.width = 1280;
            recipe.height = 720;
            recipe.frameCount = 180;
            recipe.textured = true;
            (void)kit::testing::writeFixtureMovie(movie, recipe);
        }
        return movie;
    }();
    return path;
}

std::shared_ptr<AddTimestampsViewController> showScreen(kit::Harness& harness)
{
    auto screen = testing::pushMarkingScreen(harness, galleryMovie(), 9);
    harness.advance(1.2);
    // The screen counts as ready only once the player holds a non-empty frame.
    harness.runUntil([&] { return !screen->player->currentFrame().isEmpty(); }, decodeTimeout);
    return screen;
}

void waitForThumbnails(kit::Harness& harness, const VideoTrimmer& strip)
{
    double duration = strip.range().duration.seconds();
    harness.runUntil([&] {
        return std::all_of(strip.thumbnails.begin(), strip.thumbnails.end(), [&](const auto& thumbnail) {
            // A thumbnail at or past the strip's duration counts as done without an image: with a
            // 6 second range, one at 6.0 need not load.
            return thumbnail.time.seconds() >= duration || !thumbnail.imageView->image().isEmpty();
        });
    }, decodeTimeout);
    harness.advance(0.5);
}

void closeCard(kit::Harness& harness)
{
    // Taps the card's primary button only if a popup card is on top; the wait runs either way.
    if (auto* card = dynamic_cast<kit::PopupCardController*>(harness.topViewController()))
        harness.tap(card->primaryButton());
    harness.advance(1);
}

void markThree(kit::Harness& harness, AddTimestampsViewController& screen)
{
    for (double seconds : {1.2, 2.6, 4.3}) {
        screen.player->seek(kit::MediaTime::makeWithSeconds(seconds, 600), kit::MediaTime::zero(),
                            kit::MediaTime::zero());
        // Each mark is added only after the trimmer shows the seek within 0.01 seconds; 1.2
        // seconds at timescale 600 is 720 units.
        harness.runUntil([&] { return std::abs(screen.trimmer->progress().seconds() - seconds) < 0.01; }, decodeTimeout);
        harness.advance(0.1);
        harness.tap(*screen.addTimeButton);
        harness.advance(0.2);
    }
}

} // namespace

std::vector<Scene> timingScenes()
{
    return {
        {"marking.png",
         [](kit::Harness& harness) {
             auto screen = showScreen(harness);
             waitForThumbnails(harness, *screen->trimmer);
         }},
        {"marking-marks.png",
         [](kit::Harness& harness) {
             auto screen = showScreen(harness);
             closeCard(harness);
             markThree(harness, *screen);
             waitForThumbnails(harness, *screen->trimmer);
         }},
        {"marking-light.png",
         [](kit::Harness& harness) {
             storeLightLook();
             auto screen = showScreen(harness);
             closeCard(harness);
             markThree(harness, *screen);
             waitForThumbnails(harness, *screen->trimmer);
         }},
        {"marking-zoomed.png",
         [](kit::Harness& harness) {
             auto screen = showScreen(harness);
             closeCard(harness);
             markThree(harness, *screen);
             auto& strip = *screen->trimmer;
             kit::Rect frame = harness.frameInWindow(strip);
             // The strip's x for 4.0 seconds, between the second and third marks, offset by the
             // strip's left edge in the window.
             double x = frame.minX() + strip.positionOfTime(kit::MediaTime::makeWithSeconds(4.0, 600));
             harness.touchDown(kit::Point{x, frame.midY()});
             // The finger moves 3 points and is never lifted, so the picture shows the press still
             // held.
             harness.touchMove(kit::Point{x + 3, frame.midY()});
             harness.advance(0.6);
             waitForThumbnails(harness, strip);
             harness.advance(0.5);
         }},
    };
}

} // namespace tarvel::gallery
