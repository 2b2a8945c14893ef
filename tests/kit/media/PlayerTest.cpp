/*
 * Tests the player under virtual time on the landscape, portrait, sound-only and broken fixtures.
 * It covers play and pause, exact seeks and their cancellation, stopping at the end with its
 * notification, periodic time observers, upright portrait frames and a player with no item. Time
 * moves only when the test advances the fixture's clock or the main run loop, so expected times
 * are exact fractions. Decoding is real work, so frame checks wait on the run loop for at most
 * decodeTimeout. Frames are identified by the number drawn into each fixture picture, read back
 * with readFrameNumber.
 */
#include "kit/foundation/NotificationCenter.h"
#include "kit/media/Asset.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerItem.h"
#include "kit/testing/media/MediaFixtures.h"
#include "tests/kit/foundation/VirtualTimeFixture.h"
#include "tests/kit/media/MediaPrinting.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

using testing::Fixture;
using testing::MediaFixtures;
using testing::readFrameNumber;

// Upper bound handed to runUntil while decoding catches up; the tests assert runUntil's result,
// which says whether the condition became true within it.
constexpr double decodeTimeout = 10;

class PlayerTest : public testing::VirtualTimeTest {
protected:
    // Builds a new player over a new item and asset for the fixture's file, so each test starts
    // from its own paused player.
    std::shared_ptr<Player> playerFor(Fixture fixture)
    {
        return Player::make(PlayerItem::make(URLAsset::make(MediaFixtures::path(fixture))));
    }

    // Waits (in real time, the clock standing still) until the player shows `frame`.
    bool showsFrame(Player& player, int frame, int rotation = 0)
    {
        return RunLoop::main().runUntil([&] { return readFrameNumber(player.currentFrame(), rotation) == frame; },
                                        decodeTimeout);
    }

    // The status can reach playing after play() returns, so this waits; it gives false if playing
    // is not reached within decodeTimeout.
    bool startsPlaying(Player& player)
    {
        player.play();
        return RunLoop::main().runUntil(
            [&] { return player.timeControlStatus() == PlayerTimeControlStatus::playing; }, decodeTimeout);
    }
};

TEST_F(PlayerTest, StartsPausedAtZeroShowingTheFirstFrame)
{
    auto player = playerFor(Fixture::landscape);
    EXPECT_EQ(player->timeControlStatus(), PlayerTimeControlStatus::paused);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_EQ(player->currentTime(), MediaTime::zero());
    EXPECT_TRUE(showsFrame(*player, 0));
    // Advancing the clock while paused must not move the time.
    clock->advanceBy(2);
    EXPECT_EQ(player->currentTime(), MediaTime::zero());
}

TEST_F(PlayerTest, PlaysOnTheClockAndPausesWhereItIs)
{
    auto player = playerFor(Fixture::landscape);
    ASSERT_TRUE(startsPlaying(*player));
    EXPECT_EQ(player->rate(), 1);
    // At rate 1, one second of run-loop time is exactly 1/1 s, which on the 30 frames-per-second
    // fixture is frame 30.
    RunLoop::main().advance(1.0);
    EXPECT_EQ(player->currentTime(), MediaTime::make(1, 1));
    EXPECT_TRUE(showsFrame(*player, 30));
    RunLoop::main().advance(0.25);
    // Paused after 1 + 0.25 s, the time is 5/4 s, and 1.25 × 30 = 37.5 shows frame 37; the further
    // second must change neither.
    player->pause();
    EXPECT_EQ(player->timeControlStatus(), PlayerTimeControlStatus::paused);
    EXPECT_EQ(player->rate(), 0);
    RunLoop::main().advance(1.0);
    EXPECT_EQ(player->currentTime(), MediaTime::make(5, 4));
    EXPECT_TRUE(showsFrame(*player, 37));
}

TEST_F(PlayerTest, ExactSeeksShowTheFrameOfTheTime)
{
    auto player = playerFor(Fixture::landscape);
    struct Case {
        MediaTime time;
        int frame;
    };
    // The landscape fixture holds frames 0 to 89 at 1/30 s and lasts three seconds. 1.51 s at
    // timescale 600 falls in frame 45 (45.3 frames). -1 s is clamped to 0, and 10 s to 3 s, which
    // shows the last frame, 89.
    for (const Case& c : {Case{MediaTime::make(47, 30), 47}, Case{MediaTime::makeWithSeconds(1.51, 600), 45},
                          Case{MediaTime::make(3, 30), 3}, Case{MediaTime::make(-1, 1), 0},
                          Case{MediaTime::make(10, 1), 89}}) {
        std::optional<bool> finished;
        player->seek(c.time, MediaTime::zero(), MediaTime::zero(), [&](bool done) { finished = done; });
        // The current time takes the clamped target at once, before its frame is decoded.
        EXPECT_EQ(player->currentTime(), maximum(MediaTime::zero(), minimum(c.time, MediaTime::make(3, 1))));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished.has_value(); }, decodeTimeout));
        EXPECT_TRUE(*finished);
        EXPECT_EQ(readFrameNumber(player->currentFrame()), c.frame) << c.time.description();
    }
}

TEST_F(PlayerTest, ALaterSeekCancelsAnEarlierOne)
{
    auto player = playerFor(Fixture::landscape);
    std::vector<std::pair<char, bool>> completions;
    // Both seeks are issued before the run loop turns, so the first never completes: its handler
    // gets false and runs before the second's, and the frame shown is the second's.
    player->seek(MediaTime::make(80, 30), MediaTime::zero(), MediaTime::zero(),
                 [&](bool done) { completions.push_back({'a', done}); });
    player->seek(MediaTime::make(20, 30), MediaTime::zero(), MediaTime::zero(),
                 [&](bool done) { completions.push_back({'b', done}); });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return completions.size() == 2; }, decodeTimeout));
    EXPECT_EQ(completions[0], std::make_pair('a', false));
    EXPECT_EQ(completions[1], std::make_pair('b', true));
    EXPECT_EQ(readFrameNumber(player->currentFrame()), 20);
}

TEST_F(PlayerTest, SeekingWhilePlayingWaitsForTheFrameThenPlaysOn)
{
    auto player = playerFor(Fixture::landscape);
    ASSERT_TRUE(startsPlaying(*player));
    RunLoop::main().advance(0.5);
    bool finished = false;
    player->seek(MediaTime::make(2, 1), MediaTime::zero(), MediaTime::zero(), [&](bool done) { finished = done; });
    // While the sought frame is not yet decoded the player waits, and the clock advance below must
    // not move the time; playing then resumes from exactly 2 s.
    EXPECT_EQ(player->timeControlStatus(), PlayerTimeControlStatus::waitingToPlayAtSpecifiedRate);
    clock->advanceBy(0.3); // the clock does not move the time while the frame is not there
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished; }, decodeTimeout));
    EXPECT_EQ(player->timeControlStatus(), PlayerTimeControlStatus::playing);
    EXPECT_EQ(player->currentTime(), MediaTime::make(2, 1));
    RunLoop::main().advance(0.5);
    // 2 + 0.5 = 5/2 s, and 2.5 × 30 gives frame 75.
    EXPECT_EQ(player->currentTime(), MediaTime::make(5, 2));
    EXPECT_TRUE(showsFrame(*player, 75));
}

TEST_F(PlayerTest, StopsAtTheEndAndStaysThere)
{
    auto player = playerFor(Fixture::landscape);
    int ends = 0;
    // The returned observation is held for the whole test so the handler stays registered; the
    // handler checks that the notification names this player's own item.
    auto observation = NotificationCenter::defaultCenter().addObserver(
        PlayerItem::didPlayToEndTimeNotification, [&](const Notification& notification) {
            auto item = std::any_cast<std::shared_ptr<PlayerItem>>(notification.userInfo.at("item"));
            EXPECT_EQ(item, player->currentItem());
            ++ends;
        });
    ASSERT_TRUE(startsPlaying(*player));
    // Five seconds runs past the three-second end: the player pauses at exactly 3 s, posts the end
    // notification once and shows the last frame.
    RunLoop::main().advance(5);
    EXPECT_EQ(player->timeControlStatus(), PlayerTimeControlStatus::paused);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_EQ(player->currentTime(), MediaTime::make(3, 1));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(showsFrame(*player, 89));

    player->play(); // at the end there is nothing left to play
    RunLoop::main().advance(0.1);
    EXPECT_EQ(player->timeControlStatus(), PlayerTimeControlStatus::paused);
    EXPECT_EQ(player->currentTime(), MediaTime::make(3, 1));
}

TEST_F(PlayerTest, PeriodicObserversRunOnTheMainQueueWhilePlaying)
{
    auto player = playerFor(Fixture::landscape);
    std::vector<MediaTime> times;
    bool allOnMain = true;
    auto observer = player->addPeriodicTimeObserver(MediaTime::make(1, 30), [&](MediaTime time) {
        times.push_back(time);
        allOnMain = allOnMain && RunLoop::main().isMainThread();
    });
    ASSERT_TRUE(startsPlaying(*player));
    // Drops the callbacks already due when play starts, so only the following second is counted.
    RunLoop::main().runDueTasks();
    times.clear();
    RunLoop::main().advance(1.0);
    EXPECT_TRUE(allOnMain);
    // One second at 1/30 s intervals gives about 30 calls; the range allows one either way for
    // where the period boundaries fall.
    ASSERT_GE(times.size(), 29u);
    EXPECT_LE(times.size(), 31u);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_NEAR(times.back().seconds(), 1.0, 1e-6);

    // After removal the block must not run again, even though the player is still playing.
    player->removeTimeObserver(observer);
    times.clear();
    RunLoop::main().advance(0.5);
    EXPECT_TRUE(times.empty());
}

TEST_F(PlayerTest, ObserversHearAboutJumpsAndStops)
{
    auto player = playerFor(Fixture::landscape);
    std::vector<MediaTime> times;
    player->addPeriodicTimeObserver(MediaTime::make(1, 30), [&](MediaTime time) { times.push_back(time); });
    bool finished = false;
    player->seek(MediaTime::make(1, 1), MediaTime::zero(), MediaTime::zero(), [&](bool) { finished = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished; }, decodeTimeout));
    // A seek while paused still reports the new time, so the last observed time is the seek
    // target.
    RunLoop::main().runDueTasks();
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.back(), MediaTime::make(1, 1));
}

TEST_F(PlayerTest, PortraitFramesComeUpright)
{
    auto player = playerFor(Fixture::portrait);
    bool finished = false;
    player->seek(MediaTime::make(12, 30), MediaTime::zero(), MediaTime::zero(), [&](bool) { finished = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished; }, decodeTimeout));
    // The portrait fixture's pictures carry a 90-degree rotation; the player returns them upright
    // at 180 by 320, and the number is read with rotation 90.
    Image frame = player->currentFrame();
    EXPECT_EQ(frame.pixelWidth(), 180);
    EXPECT_EQ(frame.pixelHeight(), 320);
    EXPECT_EQ(readFrameNumber(frame, 90), 12);
}

TEST_F(PlayerTest, WithoutAnItemItWaitsAndSeeksDoNotFinish)
{
    // A player with no item never reaches playing, so play() leaves it waiting, a seek completes
    // with false, and the time and frame stay empty.
    auto player = Player::make();
    player->play();
    EXPECT_EQ(player->timeControlStatus(), PlayerTimeControlStatus::waitingToPlayAtSpecifiedRate);
    std::optional<bool> finished;
    player->seek(MediaTime::make(1, 1), MediaTime::zero(), MediaTime::zero(), [&](bool done) { finished = done; });
    RunLoop::main().runDueTasks();
    EXPECT_EQ(finished, false);
    EXPECT_EQ(player->currentTime(), MediaTime::zero());
    EXPECT_TRUE(player->currentFrame().isEmpty());
}

TEST_F(PlayerTest, MoviesWithoutPicturesStillKeepTime)
{
    // A movie with only sound still advances its time with the clock and pauses at its end,
    // without ever producing a frame.
    auto sound = playerFor(Fixture::soundOnly);
    ASSERT_TRUE(startsPlaying(*sound));
    RunLoop::main().advance(0.5);
    EXPECT_EQ(sound->currentTime(), MediaTime::make(1, 2));
    RunLoop::main().advance(2);
    EXPECT_EQ(sound->timeControlStatus(), PlayerTimeControlStatus::paused);
    EXPECT_TRUE(sound->currentFrame().isEmpty());

    // A file that is no movie neither plays nor moves its time.
    auto broken = playerFor(Fixture::notAMovie);
    broken->play();
    RunLoop::main().advance(0.1);
    EXPECT_EQ(broken->timeControlStatus(), PlayerTimeControlStatus::paused);
    EXPECT_EQ(broken->currentTime(), MediaTime::zero());
}

} // namespace
} // namespace kit
