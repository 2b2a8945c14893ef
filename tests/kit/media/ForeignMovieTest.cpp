// Movies from cameras, old phones and other programs: containers and codecs that FFmpeg reads, made with
// the ffmpeg command line.

#include "kit/media/Asset.h"
#include "kit/media/ExportSession.h"
#include "kit/media/ImageGenerator.h"
#include "kit/media/ffmpeg/Demuxer.h"
#include "kit/media/ffmpeg/VideoDecoder.h"
#include "kit/testing/media/MediaFixtures.h"
#include "kit/testing/media/MediaProbe.h"
#include "tests/kit/foundation/VirtualTimeFixture.h"
#include "tests/kit/media/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace kit {
namespace {

namespace fs = std::filesystem;
using testing::MediaFixtures;

// Two seconds of 25 fps picture and, where asked, of a 440 Hz sine.
std::string makeMovie(const std::string& name, const std::string& encoding, bool video = true, bool sound = true,
                      const std::string& size = "160x120")
{
    // Creates the file in the fixtures folder from lavfi test inputs. The caller's encoding
    // arguments go between the inputs and the output, and 2>&1 captures ffmpeg's complaints.
    std::string path = (fs::path(MediaFixtures::directory()) / name).string();
    std::string command = "ffmpeg -nostdin -v error -y";
    if (video)
        command += " -f lavfi -i testsrc=size=" + size + ":rate=25:duration=2";
    if (sound)
        command += " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2";
    command += " " + encoding + " '" + path + "' 2>&1";
    std::string problems = testing::commandOutput(command);
    // Reports the command and its output when the file is missing, but returns the path either
    // way.
    EXPECT_TRUE(fs::exists(path)) << command << "\n" << problems;
    return path;
}

// Exports the movie next to itself, at the request's settings.
::testing::AssertionResult exportBeside(const std::string& path, testing::ExportRequest& request)
{
    request.source = path;
    // The output path is written back into request so the caller can open the exported movie.
    request.output = path + ".exported.mov";
    auto outcome = testing::runExport(request);
    if (outcome.status == ExportSessionStatus::completed)
        return ::testing::AssertionSuccess();
    // Carries the export's error text into the failed assertion.
    return ::testing::AssertionFailure() << (outcome.error ? outcome.error->description() : "no error");
}

struct ForeignMovie {
    const char* name;
    const char* encoding;
    bool sound = true;
    Size size{160, 120};
    // For example, h263 at 176 × 144 is shown 192 wide, a 12:11 pixel ratio.
    Size shown{160, 120}; // with the codec's own pixel aspect ratio
};

TEST(ForeignMovieTest, EveryMovieFFmpegDecodesOpensWithItsFactsAndExports)
{
    const ForeignMovie movies[] = {
        {"mpeg4-mp3.avi", "-c:v mpeg4 -c:a libmp3lame"},
        {"mjpeg-pcm.avi", "-c:v mjpeg -c:a pcm_s16le"},
        {"vp9-opus.mkv", "-c:v libvpx-vp9 -deadline realtime -c:a libopus"},
        {"h264.mkv", "-c:v libx264", false},
        {"vp8-vorbis.webm", "-c:v libvpx -deadline realtime -c:a libvorbis"},
        {"flv1-mp3.flv", "-c:v flv -c:a libmp3lame"},
        {"theora-vorbis.ogv", "-c:v libtheora -c:a libvorbis"},
        {"wmv2-wma.wmv", "-c:v wmv2 -c:a wmav2"},
        {"h263-aac.3gp", "-c:v h263 -c:a aac -ar 22050", true, {176, 144}, {192, 144}},
    };
    for (const ForeignMovie& movie : movies) {
        SCOPED_TRACE(movie.name);
        std::string size = std::to_string(int(movie.size.width)) + "x" + std::to_string(int(movie.size.height));
        std::string path = makeMovie(movie.name, movie.encoding, true, movie.sound, size);
        auto asset = URLAsset::make(path);
        // Prints the load error, if any, so an unreadable container says why.
        ASSERT_TRUE(asset->isReadable()) << (asset->loadError() ? asset->loadError()->description() : "no tracks");
        auto video = asset->tracksWithMediaType(MediaType::video);
        ASSERT_EQ(video.size(), 1u);
        EXPECT_EQ(video[0]->naturalSize(), movie.shown);
        EXPECT_NEAR(video[0]->nominalFrameRate(), 25, 0.01);
        EXPECT_NEAR(video[0]->timeRange().duration.seconds(), 2, 0.1);
        EXPECT_NEAR(asset->duration().seconds(), 2, 0.1);
        EXPECT_EQ(asset->tracksWithMediaType(MediaType::audio).size(), movie.sound ? 1u : 0u);

        testing::ExportRequest request;
        ASSERT_TRUE(exportBeside(path, request));
        // Some containers start the picture a little late or end the sound a little after it.
        const double seconds = asset->duration().seconds();
        auto exported = URLAsset::make(request.output);
        ASSERT_EQ(exported->tracksWithMediaType(MediaType::video).size(), 1u);
        // Within one output frame (1/30 s) of the source's duration.
        EXPECT_NEAR(exported->duration().seconds(), seconds, 1.0 / request.framesPerSecond);
        EXPECT_EQ(exported->tracksWithMediaType(MediaType::audio).size(), movie.sound ? 1u : 0u);
        // For example, 2 s at 30 fps gives 60 frames; the 1e-6 stops a product a hair over an
        // integer from adding a frame.
        EXPECT_EQ(testing::decodeMovie(request.output).frames.size(),
                  static_cast<size_t>(std::ceil(seconds * request.framesPerSecond - 1e-6)));
    }
}

// Broadcasts and camcorders write MPEG streams whose clock starts anywhere (here 30 s in), with a key frame
// every half second or so.
const ForeignMovie lateMpegMovies[] = {
    {"late-h264-aac.ts", "-c:v libx264 -g 12 -c:a aac -output_ts_offset 30"},
    {"late-mpeg2-mp2.mpg", "-c:v mpeg2video -g 12 -c:a mp2 -output_ts_offset 30"},
};

TEST(ForeignMovieTest, MpegStreamsStartingLateCountTheirTimesFromTheirOwnStart)
{
    for (const ForeignMovie& movie : lateMpegMovies) {
        SCOPED_TRACE(movie.name);
        // Despite the 30 s offset, each track must start near zero and last about two seconds.
        std::string path = makeMovie(movie.name, movie.encoding);
        auto asset = URLAsset::make(path);
        ASSERT_TRUE(asset->isReadable());
        EXPECT_NEAR(asset->duration().seconds(), 2, 0.1);
        for (MediaType type : {MediaType::video, MediaType::audio}) {
            auto tracks = asset->tracksWithMediaType(type);
            ASSERT_EQ(tracks.size(), 1u);
            EXPECT_NEAR(tracks[0]->timeRange().start.seconds(), 0, 0.05);
            EXPECT_NEAR(tracks[0]->timeRange().duration.seconds(), 2, 0.1);
        }

        testing::ExportRequest request;
        ASSERT_TRUE(exportBeside(path, request));
        auto exported = URLAsset::make(request.output);
        EXPECT_NEAR(exported->duration().seconds(), 2, 0.1);
        auto sound = exported->tracksWithMediaType(MediaType::audio);
        ASSERT_EQ(sound.size(), 1u);
        // The exported sound must end with the picture, at about 2 s, not 30 s later.
        EXPECT_NEAR(sound[0]->timeRange().end().seconds(), 2, 0.1);
        EXPECT_EQ(testing::decodeMovie(request.output).frames.size(),
                  static_cast<size_t>(std::ceil(asset->duration().seconds() * request.framesPerSecond - 1e-6)));
    }
}

// These streams have no index: a seek lands on any packet near the time, mostly inside a group of pictures.
TEST(ForeignMovieTest, MpegStreamsFindTheFrameShownAtATime)
{
    for (const ForeignMovie& movie : lateMpegMovies) {
        SCOPED_TRACE(movie.name);
        std::string path = makeMovie(movie.name, movie.encoding);
        auto decoder = ffmpeg::VideoDecoder::open(path);
        ASSERT_TRUE(decoder);
        const double frameDuration = 1.0 / 25;
        // The times are out of order, so the decoder must seek backwards as well as forwards.
        for (double seconds : {1.7, 0.3, 1.0, 1.9, 0.62}) {
            SCOPED_TRACE(seconds);
            auto shown = decoder.value()->frameAt(MediaTime::makeWithSeconds(seconds, 600));
            ASSERT_TRUE(shown) << shown.error().description();
            ASSERT_TRUE(shown.value());
            EXPECT_LE(shown.value()->time.seconds(), seconds);
            // The frame shown must start at or before the requested time and less than one 25 fps
            // frame (0.04 s) before it.
            EXPECT_GT(shown.value()->time.seconds(), seconds - frameDuration - 1e-6);
        }
    }
}

// Camcorders and `ffmpeg -c copy -f mpegts` write transport streams whose first key frame is decoded after
// the movie's start (the sound starts earlier). Camcorders split long recordings into files that are
// joined with `cat`, the clock running on from part to part; joining unrelated files starts the clock
// again, and only the first recording has a place on the time line. A phone's movie (B-frames, AAC) copied
// into each part.
struct CamcorderStream {
    const char* name;
    const char* remux;
    std::vector<int> partStarts{0}; // each part's clock, in seconds after the first's
    double seconds = 2;
};
// In split-recording, parts at clocks 0 and 2 give 4 seconds. In restarted-clock, both parts start
// at 0, and only the first counts, giving 2 seconds.
const CamcorderStream camcorderStreams[] = {
    {"copied.ts", "-f mpegts"},
    {"copied-ts.mov", "-f mpegts"},
    {"camcorder.mts", "-f mpegts -mpegts_m2ts_mode 1"},
    {"camcorder.m2ts", "-f mpegts -mpegts_m2ts_mode 1"},
    {"split-recording.mts", "-f mpegts -mpegts_m2ts_mode 1", {0, 2}, 4},
    {"restarted-clock.ts", "-f mpegts", {0, 0}, 2},
};

std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string makeCamcorderStream(const CamcorderStream& stream)
{
    // The static makes the phone movie once per process and shares it among all streams.
    static const std::string phoneMovie = makeMovie("phone.mp4", "-c:v libx264 -bf 3 -g 25 -c:a aac");
    std::string path = (fs::path(MediaFixtures::directory()) / stream.name).string();
    std::string joined;
    for (int start : stream.partStarts) {
        // Every part is remuxed into the same scratch file, which is overwritten each time and
        // appended to joined before the next.
        std::string part = path + ".part";
        std::string command = "ffmpeg -nostdin -v error -y -i '" + phoneMovie + "' -c copy " + stream.remux +
                              " -output_ts_offset " + std::to_string(start) + " '" + part + "' 2>&1";
        EXPECT_EQ(testing::commandOutput(command), "") << command;
        joined += fileBytes(part);
    }
    // Truncates, so a file left by an earlier run is replaced rather than extended.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << joined;
    return path;
}

TEST(ForeignMovieTest, CamcorderStreamsSeekToEveryTimeAndShowTheirFirstPictureEvenBeforeTheirFirstKeyFrame)
{
    kit::testing::Watchdog watchdog{120};
    for (const CamcorderStream& stream : camcorderStreams) {
        SCOPED_TRACE(stream.name);
        std::string path = makeCamcorderStream(stream);
        auto demuxer = ffmpeg::Demuxer::open(path);
        ASSERT_TRUE(demuxer);
        int video = demuxer.value()->streams(MediaType::video).front();
        const int64_t origin = demuxer.value()->clock(video).origin();
        // Seeking must succeed at the clock's origin and just after it, at zero, near the lowest
        // int64 value, and at a far negative time.
        for (int64_t timestamp : {origin, origin + 1, int64_t(0), std::numeric_limits<int64_t>::min() + 1,
                                  int64_t(-198000000000000000)}) {
            SCOPED_TRACE(timestamp);
            EXPECT_TRUE(demuxer.value()->seekToKeyFrame(video, timestamp));
        }

        // The result screen's picture of the movie.
        auto generator = ImageGenerator::make(URLAsset::make(path));
        generator->setAppliesPreferredTrackTransform(true);
        // 6/600 s = 0.01 s, before the first picture; the generator must still give a 160 × 120
        // image.
        auto still = generator->copyCGImage(MediaTime::make(6, 600));
        ASSERT_TRUE(still) << still.error().description();
        EXPECT_EQ(still.value().size(), (Size{160, 120}));

        auto decoder = ffmpeg::VideoDecoder::open(path);
        ASSERT_TRUE(decoder);
        // The picture starts a few frames after the sound: before that, its first frame shows.
        const double firstFrame = 0.1, frameDuration = 1.0 / 25;
        for (double fraction : {0.0, 0.005, 0.85, 0.15, 0.5, 0.97}) {
            double seconds = fraction * stream.seconds;
            SCOPED_TRACE(seconds);
            auto shown = decoder.value()->frameAt(MediaTime::makeWithSeconds(seconds, 600));
            ASSERT_TRUE(shown) << shown.error().description();
            ASSERT_TRUE(shown.value());
            // Before the first frame at 0.1 s, that frame is what shows; for example, 0 s may give
            // 0.1 s.
            EXPECT_LE(shown.value()->time.seconds(), std::max(seconds, firstFrame));
            EXPECT_GT(shown.value()->time.seconds(), seconds - frameDuration - 1e-6);
        }
    }
}

TEST(ForeignMovieTest, CamcorderStreamsExportLikeAnyMovie)
{
    kit::testing::Watchdog watchdog{120};
    for (const CamcorderStream& stream : camcorderStreams) {
        SCOPED_TRACE(stream.name);
        std::string path = makeCamcorderStream(stream);
        auto asset = URLAsset::make(path);
        ASSERT_TRUE(asset->isReadable());
        const double seconds = asset->duration().seconds();
        // Joined parts must add up to the stream's length, or not add when the clock restarts.
        EXPECT_NEAR(seconds, stream.seconds, 0.1);

        testing::ExportRequest request;
        ASSERT_TRUE(exportBeside(path, request));
        auto exported = URLAsset::make(request.output);
        EXPECT_NEAR(exported->duration().seconds(), seconds, 0.1);
        EXPECT_EQ(exported->tracksWithMediaType(MediaType::audio).size(), 1u);
        EXPECT_EQ(testing::decodeMovie(request.output).frames.size(),
                  static_cast<size_t>(std::ceil(seconds * request.framesPerSecond - 1e-6)));
    }
}

TEST(ForeignMovieTest, FilesWithoutAPictureToPlayHaveNoVideoTrack)
{
    // Sound-only files and single stills have no playable picture, so none of them may report a
    // video track.
    const std::string sounds[] = {
        makeMovie("sound.mp3", "-c:a libmp3lame", false),
        makeMovie("sound.wav", "-c:a pcm_s16le", false),
        makeMovie("sound.mka", "-c:a libopus", false),
        makeMovie("still.png", "-frames:v 1", true, false),
        makeMovie("still.jpg", "-frames:v 1", true, false),
    };
    for (const std::string& path : sounds) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(URLAsset::make(path)->tracksWithMediaType(MediaType::video).empty());
    }
}

} // namespace
} // namespace kit
