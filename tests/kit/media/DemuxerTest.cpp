/*
 * Tests the ffmpeg demuxer wrapper on a fixture with both sound and picture. Opening one stream
 * alone must probe its codec parameters as fully as opening the whole movie, and must read only
 * that stream's packets. Asking for a stream index the movie lacks fails with invalidArgument. A
 * key-frame seek on a stream whose packets are never read ends in a damagedFile error, for a time
 * inside the movie, before it and far before it. Results come back as values with ok, value and
 * error.
 */
#include "kit/media/MediaError.h"
#include "kit/media/ffmpeg/Demuxer.h"
#include "kit/testing/media/MediaFixtures.h"
#include "tests/kit/foundation/VirtualTimeFixture.h"

#include <gtest/gtest.h>

#include <limits>

extern "C" {
#include <libavformat/avformat.h>
}

namespace kit::ffmpeg {
namespace {

using testing::Fixture;
using testing::MediaFixtures;

TEST(DemuxerTest, OneStreamOpenedAloneIsProbedAsFullyAndIsAllThatIsRead)
{
    const std::string path = MediaFixtures::path(Fixture::landscapeWithSound);
    auto whole = Demuxer::open(path);
    ASSERT_TRUE(whole.ok());
    // These are the indices of the first audio and video streams from the whole-file open, used to
    // address the same streams in the single-stream open.
    int sound = whole.value()->streams(MediaType::audio).front();
    int video = whole.value()->streams(MediaType::video).front();

    auto alone = Demuxer::openStream(path, sound);
    ASSERT_TRUE(alone.ok()) << alone.error().localizedDescription;
    // Both opens must agree on codec, sample format, rate, channel count, frame size and
    // extradata. The extradata sizes are asserted equal first, so memcmp reads within both
    // buffers.
    const AVCodecParameters& expected = *whole.value()->stream(sound)->codecpar;
    const AVCodecParameters& probed = *alone.value()->stream(sound)->codecpar;
    EXPECT_EQ(probed.codec_id, expected.codec_id);
    EXPECT_EQ(probed.format, expected.format);
    EXPECT_EQ(probed.sample_rate, expected.sample_rate);
    EXPECT_EQ(probed.ch_layout.nb_channels, expected.ch_layout.nb_channels);
    EXPECT_EQ(probed.frame_size, expected.frame_size);
    ASSERT_EQ(probed.extradata_size, expected.extradata_size);
    EXPECT_EQ(0, memcmp(probed.extradata, expected.extradata, probed.extradata_size));
    // The picture was never decoded to learn its format.
    EXPECT_EQ(alone.value()->stream(video)->codecpar->format, -1);

    Packet packet;
    int packets = 0;
    // readPacket's value turns false at the end of the file; every packet read before then must
    // belong to the sound stream.
    while (alone.value()->readPacket(packet).value()) {
        EXPECT_EQ(packet->stream_index, sound);
        ++packets;
    }
    EXPECT_GT(packets, 0);
}

TEST(DemuxerTest, OpeningAStreamTheMovieDoesNotHaveFails)
{
    const std::string path = MediaFixtures::path(Fixture::landscapeWithSound);
    // Index -1 is below the range, and 2 is already past the streams of this two-track file, as is
    // 99.
    for (int index : {-1, 2, 99}) {
        auto opened = Demuxer::openStream(path, index);
        ASSERT_FALSE(opened.ok()) << index;
        EXPECT_EQ(mediaErrorCode(opened.error()), MediaErrorCode::invalidArgument) << index;
    }
}

// With the picture's packets left unread, no key frame can be found from anywhere: the search steps back
// to the stream's start and says so, for a time inside the movie, before it and far before it.
TEST(DemuxerTest, ASeekThatFindsNoKeyFrameEndsWithAnError)
{
    // The watchdog fails the test after 60 seconds, so a seek that never stops stepping back fails
    // rather than hanging the run.
    kit::testing::Watchdog watchdog{60};
    auto demuxer = Demuxer::open(MediaFixtures::path(Fixture::landscapeWithSound));
    ASSERT_TRUE(demuxer.ok());
    int video = demuxer.value()->streams(MediaType::video).front();
    // Only audio is selected, so no video packet is ever read and no video key frame can be found.
    demuxer.value()->selectStreams(demuxer.value()->streams(MediaType::audio));
    // The time base's denominator counts as one second of ticks here, taking its numerator as 1.
    const int64_t second = demuxer.value()->stream(video)->time_base.den;
    // min() + 1 asks for a time as far before the start as int64_t allows, short of the minimum
    // itself.
    for (int64_t timestamp : {second, int64_t(-5) * second, std::numeric_limits<int64_t>::min() + 1}) {
        SCOPED_TRACE(timestamp);
        auto sought = demuxer.value()->seekToKeyFrame(video, timestamp);
        ASSERT_FALSE(sought.ok());
        EXPECT_EQ(mediaErrorCode(sought.error()), MediaErrorCode::damagedFile);
    }
}

} // namespace
} // namespace kit::ffmpeg
