/*
 * Tests PlayerView through a PlayerViewController whose view fills a 300×300 area in a harness
 * window, playing a landscape media fixture. shownFrame reads the frame number drawn into the
 * player view's layer contents, and shows waits for a given frame through harness.runUntil. One
 * test follows the picture through a seek, playback ticks and a resize; the other covers the
 * controller's flags and a view with no player.
 */
#include "kit/media/Asset.h"
#include "kit/media/PlayerItem.h"
#include "kit/testing/Harness.h"
#include "kit/testing/media/MediaFixtures.h"
#include "kit/ui/player/PlayerView.h"
#include "kit/ui/player/PlayerViewController.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

using testing::Fixture;
using testing::MediaFixtures;

// The limit passed to runUntil for each wait on decoding.
constexpr double decodeTimeout = 10;

class PlayerViewTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    std::shared_ptr<View> area = makeView<View>(Rect{0, 100, 300, 300});
    std::shared_ptr<PlayerViewController> controller = std::make_shared<PlayerViewController>();
    std::shared_ptr<Player> player = Player::make(PlayerItem::make(URLAsset::make(MediaFixtures::path(Fixture::landscape))));

    void SetUp() override
    {
        window->rootViewController()->view()->addSubview(area);
        controller->setPlayer(player);
        controller->view()->setFrame(area->bounds());
        area->addSubview(controller->view());
    }

    int shownFrame()
    {
        Image shown = controller->playerView().layer().contents();
        // −1 means nothing is shown and −2 an image whose frame number can't be read, so neither
        // can match a real frame.
        return shown.isEmpty() ? -1 : testing::readFrameNumber(shown).value_or(-2);
    }
    bool shows(int frame)
    {
        return harness.runUntil([&] { return shownFrame() == frame; }, decodeTimeout);
    }
};

TEST_F(PlayerViewTest, TheCurrentFrameIsShownAspectFitAndFollowsSeeksPlaybackAndSize)
{
    ASSERT_TRUE(shows(0));
    // The expected rect is 300 wide by 168.75 high, a 16:9 fit, and centred vertically: (300 −
    // 168.75) / 2 = 65.625.
    EXPECT_EQ(controller->playerView().videoRect(), (Rect{0, 65.625, 300, 168.75}));

    // Time 45 in timescale 30, which the test expects to show frame 45.
    player->seek(MediaTime::make(45, 30), MediaTime::zero(), MediaTime::zero());
    EXPECT_TRUE(shows(45));

    player->play();
    ASSERT_TRUE(harness.runUntil([&] { return player->timeControlStatus() == PlayerTimeControlStatus::playing; },
                                 decodeTimeout));
    // Each tick of playback shows the player's frame of its time: from the middle of one frame to the
    // start of the next, waiting there for the player's thread to decode it, then on to that frame's middle.
    harness.advance(1.0 / 60);
    // Each frame takes two 1/60 advances, one per half frame, with a wait for decoding in between.
    for (int frame = 46; frame <= 60; ++frame) {
        harness.advance(1.0 / 60);
        ASSERT_TRUE(harness.runUntil([&] { return testing::readFrameNumber(player->currentFrame()) == frame; },
                                     decodeTimeout));
        harness.advance(1.0 / 60);
        EXPECT_EQ(shownFrame(), frame);
    }

    area->setFrame({0, 100, 390, 600});
    EXPECT_EQ(controller->playerView().frame(), (Rect{0, 0, 390, 600}));
    // In the 390×600 area the fit is 390 × 390·9/16 = 219.375 high, at y = (600 − 219.375) / 2 =
    // 190.3125.
    EXPECT_EQ(controller->playerView().videoRect(), (Rect{0, 190.3125, 390, 219.375}));
}

TEST_F(PlayerViewTest, TheFlagsTheScreensSetAreKeptAndAViewWithoutAPlayerShowsBlack)
{
    // Both flags start true, and values set by the screens must read back unchanged.
    EXPECT_TRUE(controller->showsPlaybackControls());
    EXPECT_TRUE(controller->allowsVideoFrameAnalysis());
    controller->setShowsPlaybackControls(false);
    controller->setAllowsVideoFrameAnalysis(false);
    EXPECT_FALSE(controller->showsPlaybackControls());
    EXPECT_FALSE(controller->allowsVideoFrameAnalysis());

    controller->setPlayer(nullptr);
    EXPECT_TRUE(controller->playerView().layer().contents().isEmpty());
    Image picture = harness.screenshotImage(&controller->playerView());
    // The centre pixel of a player view with no player must be opaque black.
    EXPECT_EQ(picture.pixel(picture.pixelWidth() / 2, picture.pixelHeight() / 2), (Rgba{0, 0, 0, 1}));
}

} // namespace
} // namespace kit
