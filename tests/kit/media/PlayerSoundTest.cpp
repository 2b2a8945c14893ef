/*
 * Tests how Player drives a sound device and which clock gives its time. A hand-played
 * AudioOutput, installed through setAudioOutputFactory, records every call and sample and reports
 * as played whatever the test sets. Virtual time moves only when the test advances it. The tests
 * check that the player's time follows the device while sound plays and follows the kit clock when
 * there is no device or no sound, the rate is not 1, or the device stalls. They also check where
 * sound lands in time, and that seeks and pauses stop the device before it starts again.
 */
#include "kit/media/Asset.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerItem.h"
#include "kit/testing/media/ClickMovies.h"
#include "kit/testing/media/MediaFixtures.h"
#include "tests/kit/foundation/VirtualTimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace kit {
namespace {

using testing::Fixture;
using testing::MediaFixtures;

// In seconds of waiting in runUntil.
constexpr double decodeTimeout = 10;
constexpr int deviceRate = 48000;

// A sound device the test plays by hand: it keeps what it is given and counts as played what the test
// lets it play.
struct DeviceRecord {
    std::mutex mutex;
    std::vector<std::string> calls; // "start", "stop", "write" (consecutive writes once)
    std::vector<int16_t> samples;   // since the last start
    // Frames the device reports as played. Only playOnDevice sets it, and start and stop reset it.
    int64_t played = 0;
    // Counted by the factory each time it makes an output.
    int opened = 0;
};

class HandPlayedOutput final : public AudioOutput {
public:
    explicit HandPlayedOutput(std::shared_ptr<DeviceRecord> record) : record_(std::move(record)) {}

    int sampleRate() const override { return deviceRate; }
    void start() override { log("start", true); }
    void stop() override { log("stop", true); }
    size_t write(const int16_t* interleaved, size_t frames) override
    {
        std::lock_guard lock(record_->mutex);
        // A run of writes is logged as one entry, so call histories compare as short sequences
        // like stop, start, write.
        if (record_->calls.empty() || record_->calls.back() != "write")
            record_->calls.push_back("write");
        // Samples are interleaved, frames × channels of them. Every frame offered is accepted.
        record_->samples.insert(record_->samples.end(), interleaved, interleaved + frames * channels);
        return frames;
    }
    int64_t playedFrames() const override
    {
        std::lock_guard lock(record_->mutex);
        return record_->played;
    }

private:
    void log(const char* call, bool fresh)
    {
        std::lock_guard lock(record_->mutex);
        record_->calls.push_back(call);
        // Every caller passes true, so start and stop both empty the samples and zero the played
        // count.
        if (fresh) {
            record_->samples.clear();
            record_->played = 0;
        }
    }
    std::shared_ptr<DeviceRecord> record_;
};

class PlayerSoundTest : public testing::VirtualTimeTest {
protected:
    // Shared with the factory's lambda, so the record lives as long as any output made from it.
    std::shared_ptr<DeviceRecord> device = std::make_shared<DeviceRecord>();

    void TearDown() override
    {
        // Clears the factory so that later tests never reach this test's device.
        setAudioOutputFactory({});
        VirtualTimeTest::TearDown();
    }

    void installDevice()
    {
        setAudioOutputFactory([record = device] {
            ++record->opened;
            return std::make_unique<HandPlayedOutput>(record);
        });
    }
    void installNoDevice()
    {
        // A factory that returns null stands for a machine without a sound device.
        setAudioOutputFactory([] { return std::unique_ptr<AudioOutput>(); });
    }

    std::shared_ptr<Player> playerFor(Fixture fixture)
    {
        return Player::make(PlayerItem::make(URLAsset::make(MediaFixtures::path(fixture))));
    }
    bool startsPlaying(Player& player)
    {
        player.play();
        return RunLoop::main().runUntil(
            [&] { return player.timeControlStatus() == PlayerTimeControlStatus::playing; }, decodeTimeout);
    }
    size_t samplesReceived()
    {
        std::lock_guard lock(device->mutex);
        return device->samples.size() / AudioOutput::channels;
    }
    bool receivesSound(size_t frames)
    {
        return RunLoop::main().runUntil([&] { return samplesReceived() >= frames; }, decodeTimeout);
    }
    void playOnDevice(double seconds)
    {
        std::lock_guard lock(device->mutex);
        // Sets the played count absolutely, for example 0.25 s gives 12000 frames.
        device->played = static_cast<int64_t>(std::lround(seconds * deviceRate));
    }
    std::vector<std::string> calls()
    {
        std::lock_guard lock(device->mutex);
        return device->calls;
    }
    // Sign changes per second of the left channel: twice the tone's pitch.
    double crossingsPerSecond()
    {
        std::lock_guard lock(device->mutex);
        const auto& s = device->samples;
        int crossings = 0;
        // Assumes two channels, with the left channel at even indexes.
        size_t frames = s.size() / 2;
        for (size_t i = 1; i < frames; ++i)
            crossings += (s[2 * (i - 1)] < 0) != (s[2 * i] < 0);
        // A 440 Hz sine changes sign 880 times a second.
        return crossings / (static_cast<double>(frames) / deviceRate);
    }
};

TEST_F(PlayerSoundTest, WhileSoundPlaysThePlayersTimeIsTheDevicesClock)
{
    installDevice();
    auto player = playerFor(Fixture::landscapeWithSound);
    ASSERT_TRUE(startsPlaying(*player));
    // Waits for half a second of sound before measuring its pitch.
    ASSERT_TRUE(receivesSound(deviceRate / 2));
    // The tone is 440 Hz, decoded and resampled to the device's rate.
    EXPECT_NEAR(crossingsPerSecond(), 880, 20);
    // The clock moves 0.3 s while the device reports 0.25 s, and the player follows the device.
    clock->advanceBy(0.3);
    playOnDevice(0.25);
    EXPECT_NEAR(player->currentTime().seconds(), 0.25, 1e-6);
    playOnDevice(0.3);
    EXPECT_NEAR(player->currentTime().seconds(), 0.3, 1e-6);
}

// One case a movie, so that each has the whole watchdog's time: a movie plays seconds of sound.
class PlayerSoundPlacementTest : public PlayerSoundTest, public ::testing::WithParamInterface<testing::ClickMovie> {};

TEST_P(PlayerSoundPlacementTest, SoundThatStartsLateOrHasGapsIsHeardInItsPlace)
{
    const testing::ClickMovie& movie = GetParam();
    installDevice();
    std::filesystem::path folder = std::filesystem::path(MediaFixtures::directory()) / "PlayerSoundPlacement";
    std::filesystem::create_directories(folder);
    auto player = Player::make(PlayerItem::make(URLAsset::make(movie.write(folder.string()))));
    ASSERT_TRUE(startsPlaying(*player));
    // The device counts its samples from the player's start at time zero.
    ASSERT_TRUE(receivesSound(static_cast<size_t>((movie.clickSeconds() + 0.1) * deviceRate)));
    std::optional<double> heard;
    {
        std::lock_guard lock(device->mutex);
        // Finds the first left-channel sample above 30% of full scale. Its frame index divided by
        // the rate gives the time in seconds.
        for (size_t i = 0; i < device->samples.size() && !heard; i += AudioOutput::channels)
            if (std::abs(device->samples[i]) > 0.3 * 32767)
                heard = static_cast<double>(i / AudioOutput::channels) / deviceRate;
    }
    ASSERT_TRUE(heard.has_value());
    // 1024 frames at 48000 Hz is about 21 ms of tolerance.
    EXPECT_NEAR(*heard, movie.clickSeconds(), 1024.0 / deviceRate);
    player->pause();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return calls().back() == "stop"; }, decodeTimeout));
}

INSTANTIATE_TEST_SUITE_P(EveryWayOfWritingSound, PlayerSoundPlacementTest, ::testing::ValuesIn(testing::clickMovies()),
                         [](const ::testing::TestParamInfo<testing::ClickMovie>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_F(PlayerSoundTest, WithoutADeviceOrSoundThePlayerRunsSilentlyOnTheKitClock)
{
    struct Case {
        bool device;
        Fixture fixture;
    };
    // No device with a movie that has sound, then a device with a movie that has none. Either way
    // the device must never be opened.
    for (const auto& c : {Case{false, Fixture::landscapeWithSound}, Case{true, Fixture::landscape}}) {
        SCOPED_TRACE(c.device);
        if (c.device)
            installDevice();
        else
            installNoDevice();
        auto player = playerFor(c.fixture);
        ASSERT_TRUE(startsPlaying(*player));
        clock->advanceBy(0.75);
        EXPECT_NEAR(player->currentTime().seconds(), 0.75, 1e-6);
        EXPECT_EQ(device->opened, 0);
    }
}

TEST_F(PlayerSoundTest, SeeksPausesAndRateChangesSilenceTheDeviceBeforeItPlaysOn)
{
    installDevice();
    auto player = playerFor(Fixture::landscapeWithSound);
    ASSERT_TRUE(startsPlaying(*player));
    ASSERT_TRUE(receivesSound(1000));

    auto starts = [&] {
        auto made = calls();
        return std::count(made.begin(), made.end(), "start");
    };
    ASSERT_EQ(starts(), 1);
    player->seek(MediaTime::make(2, 1), MediaTime::zero(), MediaTime::zero());
    // Waits for the second start and for writing to resume after it.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return starts() == 2 && calls().back() == "write"; }, decodeTimeout));
    auto afterSeek = calls();
    ASSERT_GE(afterSeek.size(), 3u);
    // The old samples went with a stop; the new stream starts clean at the seek's time.
    EXPECT_EQ(std::vector<std::string>(afterSeek.end() - 3, afterSeek.end()),
              (std::vector<std::string>{"stop", "start", "write"}));
    playOnDevice(0.1);
    // The seek's 2 s plus 0.1 s played since the new start, because start zeroed the played count.
    EXPECT_NEAR(player->currentTime().seconds(), 2.1, 1e-6);

    player->pause();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return calls().back() == "stop"; }, decodeTimeout));
    // While paused, the time stays where the device left it.
    EXPECT_NEAR(player->currentTime().seconds(), 2.1, 1e-6);

    player->setRate(2); // heard only at rate 1
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return player->timeControlStatus() == PlayerTimeControlStatus::playing; }, decodeTimeout));
    clock->advanceBy(0.2);
    // 2.1 + 0.2 s × rate 2 = 2.5 s on the kit clock, and the device stays stopped.
    EXPECT_NEAR(player->currentTime().seconds(), 2.5, 1e-6);
    EXPECT_EQ(calls().back(), "stop");
}

TEST_F(PlayerSoundTest, ADeviceThatStallsLeavesTheKitClockInCharge)
{
    installDevice();
    auto player = playerFor(Fixture::landscapeWithSound);
    ASSERT_TRUE(startsPlaying(*player));
    clock->advanceBy(0.4);
    EXPECT_NEAR(player->currentTime().seconds(), 0, 1e-6); // the picture waits for the sound to start
    clock->advanceBy(0.2);
    // At 0.6 s of virtual time, with the device still reporting nothing played, the player's time
    // is the kit clock's.
    EXPECT_NEAR(player->currentTime().seconds(), 0.6, 1e-6);
}

} // namespace
} // namespace kit
