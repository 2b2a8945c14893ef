/*
 * Exercises the hole-marking screen inside a harness whose clock moves only when a test advances
 * it or waits with runUntil. Each test builds a MarkingScreen, which launches the app and pushes
 * the screen over the editor. Most tests then settle past the reveal and close the greeting card
 * before they tap, drag or press keys. The expectations cover layout, deferred marks and undo, the
 * hand-off to the result screen, playback, frame steps and scrubbing. By what the tests check, the
 * control row's buttons are, by position, undo (0), step back (1), play/pause (2), step forward
 * (3) and the hand-off (4).
 */
#include "kit/media/PlayerItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/KeyCommand.h"
#include "src/export/FinalVideoViewController.h"
#include "tests/src/timing/TimingTestSupport.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

using kit::testing::Fixture;
using testing::MarkingScreen;

// Upper bound in seconds on waits that need the movie decoded before the player reaches playing.
constexpr double decodeTimeout = 10;

// Each test gets one phone-sized harness; tests that need another device profile build a local
// harness of their own.
class AddTimestampsTest : public ::testing::Test {
protected:
    kit::Harness harness{kit::DeviceProfile::phone()};

    // An untitled button reads as the empty string, so titles compare without unwrapping the
    // optional.
    static std::string title(const kit::Button& button) { return button.currentTitle().value_or(""); }

    // Taps the first control and waits half a second, which is past the 0.1 s delay after which
    // undo drops the time (see the undo test).
    static void undo(MarkingScreen& marking)
    {
        marking.harness.tap(marking.controlButton(0));
        marking.harness.advance(0.5);
    }
    // Taps play/pause and waits for the player to report playing; false when that doesn't happen
    // within decodeTimeout.
    bool startPlaying(MarkingScreen& marking)
    {
        harness.tap(marking.controlButton(2));
        return harness.runUntil(
            [&] { return marking.screen->player->timeControlStatus() == kit::PlayerTimeControlStatus::playing; },
            decodeTimeout);
    }
};

TEST_F(AddTimestampsTest, TheCardGreetsWhileTheScreenFadesInBehindIt)
{
    MarkingScreen marking(harness, Fixture::landscape);
    // At 0.3 s the card is not up yet and the mark button is still fully transparent; it is up by
    // 0.4 s.
    harness.advance(0.3);
    EXPECT_EQ(marking.card(), nullptr);
    EXPECT_EQ(marking.screen->addTimeButton->alpha(), 0);
    harness.advance(0.1);
    auto* card = marking.card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->content().title, "How to Animate?");
    EXPECT_EQ(card->content().message.substr(0, 60), "\nTo animate your scorecard we need to know when each hole en");
    EXPECT_NE(card->content().message.find("isn\u2019t critical, try our 'Auto Mode'"), std::string::npos);
    EXPECT_EQ(title(card->primaryButton()), "Add Manually");
    EXPECT_EQ(title(*card->secondaryButton()), "Use Auto Mode");
    EXPECT_FALSE(card->showsCloseButton || card->showsHomeIndicator || card->dismissesOnTapOutside);
    // One second after launch in all, the reveal is over: the button is opaque, the cover has
    // faded out and the card's image is 300 by 300.
    harness.advance(0.6);
    EXPECT_EQ(harness.frameInWindow(card->imageView()).size, (kit::Size{300, 300}));
    EXPECT_EQ(marking.screen->addTimeButton->alpha(), 1);
    EXPECT_EQ(marking.screen->coverView->alpha(), 0);
    EXPECT_EQ(title(*marking.screen->addTimeButton), "Mark End of Hole 1");

    // The card was shown as not dismissing on an outside tap, so it is still there afterwards;
    // only its primary button closes it, leaving the marking screen on top.
    harness.tap(kit::Point{10, 60}); // outside the card
    harness.advance(1);
    EXPECT_EQ(marking.card(), card);
    harness.tap(card->primaryButton());
    harness.advance(1);
    EXPECT_EQ(marking.card(), nullptr);
    EXPECT_EQ(marking.top(), marking.screen.get());
}

TEST_F(AddTimestampsTest, TheStripMarkButtonAndControlsTakeTheirShareOfTheWidth)
{
    struct Case {
        kit::DeviceProfile profile;
        double share;
    };
    // A phone gives the mark button and the control row 0.9 of the width, and a pad gives them
    // 0.65.
    for (const auto& c : {Case{kit::DeviceProfile::phone(), 0.9}, Case{kit::DeviceProfile::pad(), 0.65}}) {
        SCOPED_TRACE(c.profile.name);
        kit::Harness local(c.profile);
        MarkingScreen marking(local, Fixture::landscape);
        marking.settle();
        auto& screen = *marking.screen;
        double width = screen.view()->bounds().width();
        kit::Rect strip = local.frameInWindow(*screen.trimmer);
        kit::Rect markButton = local.frameInWindow(*screen.addTimeButton);
        kit::Rect row = local.frameInWindow(*screen.stackViewButtons);
        kit::Rect video = local.frameInWindow(*screen.videoView);
        // The strip is five hundredths of the width wider than the button, for example 0.70 of the
        // width on a pad.
        EXPECT_NEAR(strip.width(), width * (c.share + 0.05), 0.5); // on the pixel grid
        EXPECT_DOUBLE_EQ(strip.height(), 50);
        // The strip lies over the video, with its bottom 22 points above the video's bottom.
        EXPECT_DOUBLE_EQ(strip.maxY(), video.maxY() - 22);
        EXPECT_NEAR(markButton.width(), width * c.share, 0.5);
        EXPECT_DOUBLE_EQ(markButton.height(), 64);
        EXPECT_DOUBLE_EQ(screen.addTimeButton->cornerRadius(), 32);
        EXPECT_NEAR(row.width(), width * c.share, 0.5);
        // From the top down: the video, a 16-point gap, the control row, another 16-point gap,
        // then the mark button.
        EXPECT_DOUBLE_EQ(row.maxY(), markButton.minY() - 16);
        EXPECT_DOUBLE_EQ(video.maxY(), row.minY() - 16);
        // The row holds exactly five controls, each 52 by 52 on both devices.
        ASSERT_EQ(screen.stackViewButtons->arrangedSubviews().size(), 5u);
        for (size_t i = 0; i < 5; ++i)
        {
            kit::Size size = local.frameInWindow(marking.controlButton(i)).size;
            EXPECT_NEAR(size.width, 52, 1e-6);
            EXPECT_NEAR(size.height, 52, 1e-6);
        }
        // The player view shows none of its own controls; the screen's row drives playback.
        EXPECT_FALSE(screen.playerViewController->showsPlaybackControls());
        EXPECT_FALSE(screen.playerViewController->allowsVideoFrameAnalysis());
    }
}

TEST_F(AddTimestampsTest, MarksFollowTheHolesToContinueAndHandOverAsMarked)
{
    MarkingScreen marking(harness, Fixture::landscape, 3);
    marking.settle();
    marking.closeCardByHand();
    auto& screen = *marking.screen;
    const std::vector<double> times{2.0, 0.5, 1.0}; // marked after scrubbing back: not sorted
    const char* titles[] = {"Mark End of Hole 2", "Mark End of Hole 3", "Continue"};
    for (size_t i = 0; i < times.size(); ++i) {
        // Zero tolerances make the seek land exactly on times[i], so the recorded mark equals it.
        screen.player->seek(kit::MediaTime::makeWithSeconds(times[i], 600), kit::MediaTime::zero(),
                            kit::MediaTime::zero());
        harness.tap(*screen.addTimeButton);
        EXPECT_EQ(screen.timestamps.size(), i) << "the mark waits 0.01 s";
        harness.advance(0.01);
        EXPECT_EQ(title(*screen.addTimeButton), titles[i]);
        // currentHole is the next hole to mark: after i + 1 marks it is i + 2, so 4 once all three
        // holes are marked.
        EXPECT_EQ(screen.currentHole, static_cast<int>(i) + 2);
        EXPECT_EQ(screen.trimmer->dots.size(), i + 1);
        // The extra half second lets the press animation finish before the next tap.
        harness.advance(0.5);
    }
    EXPECT_EQ(screen.timestamps, times);

    harness.tap(*screen.addTimeButton); // "Continue"
    auto result = marking.resultScreen();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->timestamps, times);
    EXPECT_EQ(result->videoURL, screen.videoURL);
    EXPECT_EQ(result->selectedHoles, 3);
    // pushMarkingScreen sized both screenshot lists to holes + 1, which is 4 for three holes, and
    // the hand-off passes them on at that size.
    EXPECT_EQ(result->screenshotsWhite.size(), 4u);
    EXPECT_EQ(result->screenshotsBlack.size(), 4u);
    EXPECT_EQ(screen.timestamps.size(), 3u);
    EXPECT_EQ(screen.trimmer->dots.size(), 3u);

    // Popping back without animation and pressing Continue again pushes a new result screen with
    // the same times, because the hand-off left the marks in place.
    marking.navigation->popViewController(false);
    harness.advance(1);
    harness.tap(*screen.addTimeButton);
    auto again = marking.resultScreen();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, result);
    EXPECT_EQ(again->timestamps, times);
}

TEST_F(AddTimestampsTest, TwoPressesOfMarkWithinItsDelayOnTheLastHoleMarkItOnceAndContinue)
{
    MarkingScreen marking(harness, Fixture::landscape, 3);
    marking.settle();
    marking.closeCardByHand();
    auto& screen = *marking.screen;
    // The first two holes are marked the usual way, leaving only the last one.
    marking.mark();
    marking.mark();

    // Both presses come before the first one's mark has run. The press effect holds a second touch off for
    // its fifth of a second, so the presses come as the button's action, as an activation without a touch
    // sends it.
    screen.addTimeButton->sendActions(kit::ControlEvent::touchUpInside);
    screen.addTimeButton->sendActions(kit::ControlEvent::touchUpInside);
    // A single 0.01 s advance runs the pending mark: the third time is recorded once, and the
    // second press acts as Continue.
    harness.advance(0.01);
    EXPECT_EQ(title(*screen.addTimeButton), "Continue");
    EXPECT_EQ(screen.currentHole, 4);
    EXPECT_EQ(screen.timestamps.size(), 3u);
    EXPECT_EQ(screen.trimmer->dots.size(), 3u);
    auto result = marking.resultScreen();
    ASSERT_NE(result, nullptr) << "the second press continues, as a tap on \"Continue\" does";
    EXPECT_EQ(result->timestamps, screen.timestamps);
}

TEST_F(AddTimestampsTest, UndoTakesTheMarkerFirstAndTheTimeATenthOfASecondLater)
{
    MarkingScreen marking(harness, Fixture::landscape, 3);
    marking.settle();
    marking.closeCardByHand();
    auto& screen = *marking.screen;
    // With no marks, undo leaves the screen on hole 1.
    undo(marking); // nothing to undo
    EXPECT_EQ(screen.currentHole, 1);
    EXPECT_EQ(title(*screen.addTimeButton), "Mark End of Hole 1");
    for (int i = 0; i < 3; ++i)
        marking.mark();
    ASSERT_EQ(title(*screen.addTimeButton), "Continue");

    harness.tap(marking.controlButton(0));
    // Undo's timing, traced: three dots remain at 0.005 s and two at 0.010 s. The time list still
    // holds three entries at 0.109 s and two by 0.111 s.
    harness.advance(0.005);
    EXPECT_EQ(screen.trimmer->dots.size(), 3u);
    harness.advance(0.005);
    EXPECT_EQ(screen.trimmer->dots.size(), 2u);
    EXPECT_EQ(screen.timestamps.size(), 3u);
    harness.advance(0.099);
    EXPECT_EQ(screen.timestamps.size(), 3u);
    harness.advance(0.002);
    EXPECT_EQ(screen.timestamps.size(), 2u);
    // With the time gone, the button asks for hole 3 again.
    EXPECT_EQ(title(*screen.addTimeButton), "Mark End of Hole 3");

    marking.mark();
    ASSERT_EQ(screen.trimmer->dots.size(), 3u);
    // The new marker is titled by the count of markers, not by which marker was removed.
    EXPECT_EQ(screen.trimmer->dots.back()->currentTitle(), "3");
}

TEST_F(AddTimestampsTest, AMarkReadsThePlayersTimeAHundredthOfASecondAfterTheTap)
{
    MarkingScreen marking(harness, Fixture::landscape);
    marking.settle();
    marking.closeCardByHand();
    ASSERT_TRUE(startPlaying(marking));
    // Half a second of playback moves the player off zero before the tap.
    harness.advance(0.5);
    double atTap = marking.screen->player->currentTime().seconds();
    harness.tap(*marking.screen->addTimeButton);
    harness.advance(0.01);
    ASSERT_EQ(marking.screen->timestamps.size(), 1u);
    // The player keeps running through the 0.01 s delay, so the mark is the time at the tap plus
    // that delay.
    EXPECT_NEAR(marking.screen->timestamps[0], atTap + 0.01, 1e-6);
}

TEST_F(AddTimestampsTest, AutoModeFromTheCardHandsOverTheMarksSoFar)
{
    MarkingScreen marking(harness, Fixture::landscape);
    marking.settle();
    auto* card = marking.card();
    ASSERT_NE(card, nullptr);
    harness.tap(*card->secondaryButton());
    auto pushedResultScreen = [&] {
        return std::dynamic_pointer_cast<FinalVideoViewController>(marking.navigation->viewControllers().back());
    };
    // The hand-off from Auto Mode lands between 0.349 s and 0.351 s after the tap.
    harness.advance(0.349);
    EXPECT_EQ(pushedResultScreen(), nullptr);
    harness.advance(0.002);
    EXPECT_NE(pushedResultScreen(), nullptr);
    EXPECT_EQ(marking.card(), nullptr);
    auto result = marking.resultScreen();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->timestamps.empty());
    // With nothing marked, an empty list is handed over and logged.
    EXPECT_TRUE(harness.consoleContains("timestamps: []"));
}

TEST_F(AddTimestampsTest, TheSparklesHandOverFewerTimesThanHoles)
{
    MarkingScreen marking(harness, Fixture::landscape, 5);
    marking.settle();
    marking.closeCardByHand();
    // Two marks for five holes, with the second earlier in the movie than the first.
    ASSERT_TRUE(marking.markAt(1.5));
    ASSERT_TRUE(marking.markAt(0.25));
    harness.tap(marking.controlButton(4));
    auto result = marking.resultScreen();
    ASSERT_NE(result, nullptr);
    // The hand-off keeps marking order and doesn't pad the list out to the number of holes.
    EXPECT_EQ(result->timestamps, (std::vector<double>{1.5, 0.25}));
    EXPECT_TRUE(harness.consoleContains("timestamps: [1.5, 0.25]"));
}

TEST_F(AddTimestampsTest, ThePulseEndsAtTheFirstTouchAndNeverReturns)
{
    MarkingScreen marking(harness, Fixture::landscape, 3);
    marking.settle();
    marking.closeCardByHand();
    auto& layer = marking.screen->addTimeButton->layer();
    // The mark button's layer pulses through an animation keyed "scale" until it is first touched.
    ASSERT_NE(layer.animationForKey("scale"), nullptr);
    harness.touchDown(*marking.screen->addTimeButton);
    // A touch that is cancelled still ends the pulse, without making a mark.
    harness.touchCancel();
    EXPECT_EQ(layer.animationForKey("scale"), nullptr);
    EXPECT_TRUE(marking.screen->timestamps.empty());
    marking.mark();
    undo(marking);
    // A mark followed by an undo doesn't bring the pulse back.
    EXPECT_EQ(layer.animationForKey("scale"), nullptr);
}

TEST_F(AddTimestampsTest, PlayAndPauseFollowTheButtonsImageAndTheSpaceBarPressesIt)
{
    MarkingScreen marking(harness, Fixture::landscape);
    marking.settle();
    marking.closeCardByHand();
    auto& button = marking.controlButton(2);
    auto& player = *marking.screen->player;
    const auto& config = marking.screen->config;
    ASSERT_TRUE(startPlaying(marking));
    // While the player is playing, the button shows pause.fill; the space bar presses the same
    // button.
    EXPECT_EQ(button.image(kit::ControlState::normal), kit::symbolImage("pause.fill", config));
    EXPECT_TRUE(harness.pressKey(" "));
    EXPECT_EQ(player.timeControlStatus(), kit::PlayerTimeControlStatus::paused);
    EXPECT_EQ(button.image(kit::ControlState::normal), kit::symbolImage("play.fill", config));

    // Played to its end, the button still shows pause: the next press pauses.
    EXPECT_TRUE(harness.pressKey(" "));
    ASSERT_TRUE(harness.runUntil([&] { return player.timeControlStatus() == kit::PlayerTimeControlStatus::playing; },
                                 decodeTimeout));
    // Four seconds take the fixture to its end, where the player stops on its own but the image
    // stays pause.fill.
    harness.advance(4);
    EXPECT_EQ(player.timeControlStatus(), kit::PlayerTimeControlStatus::paused);
    EXPECT_EQ(button.image(kit::ControlState::normal), kit::symbolImage("pause.fill", config));
    harness.tap(button);
    EXPECT_EQ(button.image(kit::ControlState::normal), kit::symbolImage("play.fill", config));
    // The tap at the end pauses the player: the rate is 0 and the image turns to play.fill.
    EXPECT_EQ(player.rate(), 0);
}

TEST_F(AddTimestampsTest, FrameStepsMoveFiftyFramesAtTheTracksRate)
{
    MarkingScreen marking(harness, Fixture::landscape);
    marking.settle();
    marking.closeCardByHand();
    struct Case {
        std::string name;
        std::shared_ptr<const kit::Asset> asset;
        double step;
    };
    // A step is 50 frames at the track's nominal rate: 50 / 30 ≈ 1.667 s at 30 fps and 50 / 59.94
    // ≈ 0.834 s for NTSC. With no video track, or a nominal rate of 0, the step falls back to the
    // 30 fps one.
    const Case cases[] = {
        {"30 fps", kit::URLAsset::make(kit::testing::MediaFixtures::path(Fixture::landscape)), 50.0 / 30},
        {"59.94 fps", kit::URLAsset::make(kit::testing::MediaFixtures::path(Fixture::ntsc)), 50 / 59.94},
        {"no video track", testing::SpanAsset::make(10), 50.0 / 30},
        {"a nominal rate of 0", testing::SpanAsset::make(10, kit::Size{1920, 1080}, 600, 0), 50.0 / 30},
    };
    auto& player = *marking.screen->player;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player.replaceCurrentItem(kit::PlayerItem::make(c.asset));
        EXPECT_TRUE(harness.pressKey(kit::KeyCommand::inputRightArrow));
        // The tolerance is one tick of timescale 600.
        EXPECT_NEAR(player.currentTime().seconds(), c.step, 1.0 / 600);
        harness.tap(marking.controlButton(3));
        harness.advance(0.5);
        // The second forward step stops at the duration; for the 10 s span assets, 2 × 1.667 =
        // 3.333 s is within it.
        EXPECT_NEAR(player.currentTime().seconds(), std::min(2 * c.step, c.asset->duration().seconds()), 1.0 / 600);
        harness.tap(marking.controlButton(1));
        harness.advance(0.5);
        EXPECT_TRUE(harness.pressKey(kit::KeyCommand::inputLeftArrow));
        // Button 1 and the left arrow each step back once from where the forward steps ended. The
        // result is floored at zero, so 3.333 − 3.333 = 0 at 30 fps.
        EXPECT_NEAR(player.currentTime().seconds(), std::max(0.0, std::min(2 * c.step, c.asset->duration().seconds()) - 2 * c.step), 1.0 / 600);
    }
    player.replaceCurrentItem(nullptr);
    harness.tap(marking.controlButton(3)); // no item: nothing to step
    // With no item, the step leaves the time at zero.
    EXPECT_EQ(player.currentTime(), kit::MediaTime::zero());
}

TEST_F(AddTimestampsTest, ScrubbingPausesAndResumesOnlyWhatWasPlaying)
{
    MarkingScreen marking(harness, Fixture::landscape);
    marking.settle();
    marking.closeCardByHand();
    auto& screen = *marking.screen;
    auto& player = *screen.player;
    kit::Rect strip = harness.frameInWindow(*screen.trimmer);
    auto at = [&](double x) { return kit::Point{strip.minX() + x, strip.midY()}; };
    // The strip keeps 32 points at each end outside its track, so 32 + usable / 2 is the track's
    // middle, which maps to 1.5 s, and a quarter of the track maps to 0.75 s.
    double usable = strip.width() - 64;

    harness.drag({at(100), at(32 + usable / 2)});
    // A drag that starts while paused leaves the player paused.
    EXPECT_EQ(player.timeControlStatus(), kit::PlayerTimeControlStatus::paused);
    EXPECT_NEAR(player.currentTime().seconds(), 1.5, 0.02);
    EXPECT_EQ(screen.trimmer->progress(), kit::add(player.currentTime(), kit::MediaTime::zero()));

    ASSERT_TRUE(startPlaying(marking));
    harness.drag({at(32 + usable / 2), at(32 + usable / 4)});
    EXPECT_NEAR(player.currentTime().seconds(), 0.75, 0.02);
    // Any status other than paused passes, so a player still getting back to playing after the
    // drag counts as resumed.
    EXPECT_NE(player.timeControlStatus(), kit::PlayerTimeControlStatus::paused);
    EXPECT_EQ(marking.controlButton(2).image(kit::ControlState::normal), kit::symbolImage("pause.fill", screen.config));
}

TEST_F(AddTimestampsTest, BadMoviesLeaveTheScreenUsable)
{
    // Each broken fixture gets a fresh harness with the default profile; SCOPED_TRACE shows the
    // fixture as its integer value.
    for (Fixture fixture : {Fixture::truncatedData, Fixture::soundOnly, Fixture::noFrames, Fixture::notAMovie}) {
        SCOPED_TRACE(static_cast<int>(fixture));
        kit::Harness local;
        MarkingScreen marking(local, fixture, 3);
        marking.settle();
        marking.closeCardByHand();
        local.tap(marking.controlButton(3));
        local.advance(0.5);
        local.tap(marking.controlButton(2));
        local.advance(0.5);
        local.tap(marking.controlButton(2));
        local.advance(0.5);
        // A drag that begins and ends at the strip's centre, so the strip is touched without
        // moving.
        local.drag({local.centerOf(*marking.screen->trimmer), local.centerOf(*marking.screen->trimmer)});
        local.tap(*marking.screen->addTimeButton);
        local.advance(0.01);
        // A mark is recorded even when the movie has no usable video.
        EXPECT_EQ(marking.screen->timestamps.size(), 1u);
        local.tap(marking.controlButton(4));
        local.advance(1);
        // The hand-off still reaches the result screen.
        EXPECT_NE(dynamic_cast<FinalVideoViewController*>(marking.top()), nullptr);
    }
}

} // namespace
} // namespace tarvel
