/*
 * Checks PicturePool, a source of picture memory for a decoder. Each fixture is decoded once with
 * FFmpeg's allocator and once with a pool, and the plane samples must match byte for byte.
 * Pictures too large for the pool, or in another format, must not be taken from it. A picture must
 * stay readable after its pool and decoder are destroyed. PictureReader runs the send/receive
 * loop, and decodeAll flattens each picture for comparison.
 */
#include "kit/media/ffmpeg/CodecContext.h"
#include "kit/media/ffmpeg/Demuxer.h"
#include "kit/media/ffmpeg/Frame.h"
#include "kit/media/ffmpeg/PicturePool.h"
#include "kit/testing/media/MediaFixtures.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <memory>
#include <optional>
#include <vector>

namespace kit::ffmpeg {
namespace {

using testing::Fixture;
using testing::MediaFixtures;

// A fixture's pictures, from a decoder that takes their memory from `pictures` (none: FFmpeg's own).
struct PictureReader {
    std::unique_ptr<Demuxer> demuxer;
    std::unique_ptr<CodecContext> codec;
    bool draining = false;

    // The next picture in `frame`; false once the decoder is drained.
    bool next(Frame& frame)
    {
        for (;;) {
            // The decoder is asked for a picture before any packet is sent, so pictures it already
            // holds come out first.
            StreamStatus status = codec->receiveFrame(frame.get()).value();
            if (status == StreamStatus::ready)
                return true;
            // After the drain packet has been sent, a decoder that still has no picture has none
            // left.
            if (status == StreamStatus::finished || draining)
                return false;
            Packet packet;
            // readPacket returning false means the input has ended. Sending a null packet then
            // puts the decoder into drain mode, and `draining` makes sure that happens only once.
            draining = !demuxer->readPacket(packet).value();
            EXPECT_TRUE(codec->sendPacket(draining ? nullptr : packet.get()).ok());
        }
    }
};

std::optional<PictureReader> openPictures(Fixture fixture, int threads, std::shared_ptr<PicturePool> pictures)
{
    auto demuxer = Demuxer::open(MediaFixtures::path(fixture));
    EXPECT_TRUE(demuxer.ok());
    if (!demuxer)
        return std::nullopt;
    int index = demuxer.value()->streams(MediaType::video).front();
    demuxer.value()->selectStreams({index});
    // A null pool makes the decoder use FFmpeg's own allocator.
    auto codec = CodecContext::openDecoder(*demuxer.value()->stream(index)->codecpar, {threads, std::move(pictures)});
    EXPECT_TRUE(codec.ok());
    if (!codec)
        return std::nullopt;
    return PictureReader{std::move(demuxer).value(), std::move(codec).value()};
}

// Every sample of every decoded picture, plane by plane, without the line padding.
std::vector<std::vector<uint8_t>> decodeAll(Fixture fixture, int threads, std::shared_ptr<PicturePool> pictures)
{
    std::vector<std::vector<uint8_t>> decoded;
    auto reader = openPictures(fixture, threads, std::move(pictures));
    Frame frame;
    while (reader && reader->next(frame)) {
        std::vector<uint8_t> samples;
        const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
        // step is the number of bytes per luma sample, for example 2 for 10-bit samples, so
        // `width` is counted in bytes. AV_CEIL_RSHIFT rounds up, so a width of 321 with a chroma
        // shift of 1 gives 161.
        int bytes = format->comp[0].step;
        for (int plane = 0; plane < 3; ++plane) {
            int shiftX = plane == 0 ? 0 : format->log2_chroma_w;
            int shiftY = plane == 0 ? 0 : format->log2_chroma_h;
            int width = AV_CEIL_RSHIFT(frame->width, shiftX) * bytes;
            int height = AV_CEIL_RSHIFT(frame->height, shiftY);
            for (int row = 0; row < height; ++row) {
                // The row offset is computed in long.
                const uint8_t* line = frame->data[plane] + static_cast<long>(row) * frame->linesize[plane];
                samples.insert(samples.end(), line, line + width);
            }
        }
        decoded.push_back(std::move(samples));
        // Unreferencing lets the next receive fill the frame afresh.
        frame.unref();
    }
    return decoded;
}

TEST(PicturePoolTest, PicturesFromThePoolDecodeExactlyAsFFmpegsOwn)
{
    struct Case {
        Fixture fixture;
        int width, height; // the pool's size
        int threads;
        bool fromThePool;
    };
    const Case cases[] = {
        {Fixture::landscape, 320, 180, 4, true},
        {Fixture::landscape, 320, 180, 1, true},
        {Fixture::oddSize, 322, 182, 2, true},
        // Larger pictures than the pool was made for, and 10-bit ones, come from FFmpeg's allocator.
        {Fixture::landscape, 160, 90, 2, false},
        {Fixture::hevc10, 320, 180, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MediaFixtures::path(c.fixture) + " threads " + std::to_string(c.threads));
        auto expected = decodeAll(c.fixture, c.threads, nullptr);
        ASSERT_GE(expected.size(), 30u);
        auto pictures = std::make_shared<PicturePool>(c.width, c.height);
        // Right after warming, exactly 3 pictures have been made.
        pictures->warm(3, 2);
        EXPECT_EQ(pictures->madeCount(), 3);
        EXPECT_EQ(decodeAll(c.fixture, c.threads, pictures), expected);
        // More than 3 made means the decoder took memory from the pool beyond the warmed pictures.
        // Exactly 3 means it took none.
        if (c.fromThePool)
            EXPECT_GT(pictures->madeCount(), 3) << "the decoder held more than the warmed pictures at once";
        else
            EXPECT_EQ(pictures->madeCount(), 3);
    }
}

TEST(PicturePoolTest, PicturesOutliveTheirPoolAndDecoder)
{
    // Declared outside the block so that the picture outlives the pool and the reader.
    Frame kept;
    {
        auto pictures = std::make_shared<PicturePool>(320, 180);
        auto reader = openPictures(Fixture::landscape, 1, pictures);
        ASSERT_TRUE(reader);
        ASSERT_TRUE(reader->next(kept));
        EXPECT_GE(pictures->madeCount(), 1);
    }
    // The pool and its decoder are gone; the picture's buffer is still whole (the sanitizer build reads it).
    long sum = 0;
    for (int row = 0; row < kept->height; ++row)
        for (int column = 0; column < kept->width; ++column)
            sum += kept->data[0][static_cast<long>(row) * kept->linesize[0] + column];
    // A nonzero luma sum shows the samples are still there, not zeroed.
    EXPECT_GT(sum, 0);
}

} // namespace
} // namespace kit::ffmpeg
