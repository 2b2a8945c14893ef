/*
 * Exercises MovieWriter end to end. Each test makes a writer with create, feeds it pictures and
 * sometimes sound, and then either calls finish or lets the writer go out of scope. It then checks
 * the result with ffprobe, with the kit's own decoder, or by listing a per-test temporary folder.
 * Failure cases check both the error returned and that no file, temporary or final, is left in
 * that folder.
 */
#include "kit/media/MovieWriter.h"

#include "kit/graphics/ImageData.h"
#include "kit/media/MediaError.h"
#include "kit/media/ffmpeg/VideoDecoder.h"
#include "kit/testing/media/MediaProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <vector>

namespace kit {
namespace {

namespace fs = std::filesystem;

class MovieWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep folders apart between concurrent runs and
        // between tests. Anything left from an earlier run with the same name is removed first.
        folder = fs::temp_directory_path() / ("movie-writer-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // Gives the owner full rights back first, because AReadOnlyFolderFailsCleanly leaves the
        // folder without write permission.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    // Entries come back in directory order, unsorted. The comparisons against a single expected
    // path only work because each test expects at most one entry.
    std::vector<fs::path> filesInFolder() const
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
        return files;
    }

    fs::path folder;
};

// A flat 4:2:0 picture: every luma sample is `level` and both chroma planes hold the neutral 128.
// Chroma is sized with halves rounded up, so 63 × 47 would give 32 × 24.
struct GreyFrame {
    int width, height;
    std::vector<uint8_t> luma, chroma;
    GreyFrame(int w, int h, uint8_t level)
        : width(w), height(h), luma(size_t(w) * h, level), chroma(size_t((w + 1) / 2) * ((h + 1) / 2), 128)
    {
    }
    VideoPlanes planes() const
    {
        // U and V point at the same buffer, since both hold the same neutral value. The strides
        // are the width and the rounded-up half width.
        return {{luma.data(), chroma.data(), chroma.data()}, {width, (width + 1) / 2, (width + 1) / 2}};
    }
};

// 64 × 48 is even, so it passes create's size check. The ultrafast x264 preset keeps encoding
// quick.
MovieVideoSettings smallVideo()
{
    MovieVideoSettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.timescale = 30;
    settings.preset = "ultrafast";
    return settings;
}

TEST_F(MovieWriterTest, WritesH264AndAacThatFfprobeReads)
{
    std::string path = (folder / "out.mov").string();
    auto writer = MovieWriter::create(path, smallVideo(), MovieAudioSettings{});
    ASSERT_TRUE(writer) << writer.error().description();
    GreyFrame frame(64, 48, 100);
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(writer.value()->appendVideoFrame(frame.planes(), i));
    // 44100 / 2 frames × 2 interleaved channels is half a second at 44100 Hz, which is what the
    // 0.5 s duration check expects. `i / 2` gives both channels of a frame the same value.
    std::vector<float> tone(44100 / 2 * 2);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.25f * std::sin(float(i / 2) * 0.05f);
    // The count is in frames, not samples: 44100 samples / 2 = 22050 frames.
    ASSERT_TRUE(writer.value()->appendAudioSamples(tone.data(), int(tone.size() / 2)));
    auto finished = writer.value()->finish();
    ASSERT_TRUE(finished) << finished.error().description();

    QJsonObject probed = testing::probe(path);
    QJsonObject video = testing::streamOfType(probed, "video");
    EXPECT_EQ(video["codec_name"].toString(), "h264");
    EXPECT_EQ(video["pix_fmt"].toString(), "yuv420p");
    EXPECT_EQ(video["color_space"].toString(), "bt709");
    EXPECT_EQ(video["color_primaries"].toString(), "bt709");
    EXPECT_EQ(video["color_transfer"].toString(), "bt709");
    EXPECT_EQ(video["color_range"].toString(), "tv");
    EXPECT_EQ(video["width"].toInt(), 64);
    EXPECT_EQ(video["height"].toInt(), 48);
    // Each of the 15 appended pictures must come out as one video packet.
    EXPECT_EQ(testing::packetTimes(path, "v").size(), 15u);
    QJsonObject audio = testing::streamOfType(probed, "audio");
    EXPECT_EQ(audio["codec_name"].toString(), "aac");
    EXPECT_EQ(audio["sample_rate"].toString(), "44100");
    EXPECT_NEAR(audio["duration"].toString().toDouble(), 0.5, 0.05);
    // Only the finished movie remains, so any other file the writer made is gone after finish.
    EXPECT_EQ(filesInFolder(), std::vector<fs::path>{folder / "out.mov"});
}

TEST_F(MovieWriterTest, PicturesAreWrittenWithTheBt709Matrix)
{
    std::string path = (folder / "red.mov").string();
    auto writer = MovieWriter::create(path, smallVideo());
    ASSERT_TRUE(writer);
    QImage red(64, 48, QImage::Format_ARGB32_Premultiplied);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(writer.value()->appendVideoFrame(detail::makeImage(red, 1), 0));
    ASSERT_TRUE(writer.value()->finish());
    auto decoder = ffmpeg::VideoDecoder::open(path);
    ASSERT_TRUE(decoder);
    auto frame = decoder.value()->nextFrame();
    ASSERT_TRUE(frame && frame.value());
    const AVFrame* f = frame.value()->frame.get();
    // Samples the picture's centre: luma at row 24, column 32, and chroma at the halved position
    // 12, 16 because chroma is 4:2:0. The tolerance of 2 allows for encoder rounding.
    EXPECT_NEAR(f->data[0][24 * f->linesize[0] + 32], 63, 2);
    EXPECT_NEAR(f->data[1][12 * f->linesize[1] + 16], 102, 2);
    EXPECT_NEAR(f->data[2][12 * f->linesize[2] + 16], 240, 2);
}

TEST_F(MovieWriterTest, AnOddPictureSizeIsRefused)
{
    MovieVideoSettings settings = smallVideo();
    // An odd width is refused by create itself, so nothing is written to the folder.
    settings.width = 63;
    auto writer = MovieWriter::create((folder / "odd.mov").string(), settings);
    ASSERT_FALSE(writer);
    EXPECT_EQ(writer.error().localizedDescription, "The movie's size must be even and at least 2 × 2");
    EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(MovieWriterTest, WritesThePreferredTransformAsTheTrackMatrix)
{
    std::string path = (folder / "rotated.mov").string();
    MovieVideoSettings settings = smallVideo();
    // A quarter-turn matrix whose translation, 48, is the picture's height. The probe prints the
    // stream's display-matrix side data as CSV, and the test only looks for a -90 rotation in it.
    settings.preferredTransform = {0, 1, -1, 0, 48, 0};
    auto writer = MovieWriter::create(path, settings);
    ASSERT_TRUE(writer);
    GreyFrame frame(64, 48, 50);
    ASSERT_TRUE(writer.value()->appendVideoFrame(frame.planes(), 0));
    ASSERT_TRUE(writer.value()->finish());
    std::string matrix = testing::commandOutput(
        "ffprobe -v error -select_streams v:0 -show_entries stream_side_data=displaymatrix,rotation -of csv=p=0 '" +
        path + "'");
    EXPECT_NE(matrix.find("-90"), std::string::npos) << matrix;
}

TEST_F(MovieWriterTest, AnAbandonedMovieLeavesNothingBehind)
{
    std::string path = (folder / "abandoned.mov").string();
    {
        auto writer = MovieWriter::create(path, smallVideo());
        ASSERT_TRUE(writer);
        GreyFrame frame(64, 48, 50);
        ASSERT_TRUE(writer.value()->appendVideoFrame(frame.planes(), 0));
        // Before finish, the folder already holds one entry and it is not the destination path.
        // The movie is written elsewhere until it is finished.
        EXPECT_EQ(filesInFolder().size(), 1u); // the hidden temporary file
        EXPECT_FALSE(fs::exists(path));
    }
    // Destroying the writer without finish removes that entry as well.
    EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(MovieWriterTest, AFolderThatCannotHoldTheMovieFailsCleanly)
{
    // A regular file used as a parent folder makes creating the movie fail with ENOTDIR.
    std::ofstream(folder / "plain-file") << "not a folder";
    struct Case {
        fs::path destination;
        std::string reason;
    };
    // The reasons are the standard strerror texts for ENOENT and ENOTDIR. They are matched as
    // substrings of the error's message.
    for (const Case& c : {Case{folder / "missing" / "out.mov", "No such file or directory"},
                          Case{folder / "plain-file" / "out.mov", "Not a directory"}}) {
        auto writer = MovieWriter::create(c.destination.string(), smallVideo());
        ASSERT_FALSE(writer) << c.destination;
        EXPECT_EQ(writer.error().domain, mediaErrorDomain);
        EXPECT_NE(writer.error().localizedDescription.find(c.reason), std::string::npos)
            << writer.error().localizedDescription;
    }
    // The failed attempts created nothing next to the plain file.
    EXPECT_EQ(filesInFolder(), std::vector<fs::path>{folder / "plain-file"});
}

TEST_F(MovieWriterTest, AReadOnlyFolderFailsCleanly)
{
    // Leaves read and search rights but removes write, so no file can be created inside.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // Root, for one, can still write here. In that case there is nothing to test.
    if (::access(folder.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with privileges that ignore folder permissions";
    auto writer = MovieWriter::create((folder / "out.mov").string(), smallVideo());
    ASSERT_FALSE(writer);
    EXPECT_EQ(mediaErrorCode(writer.error()), MediaErrorCode::permissionDenied);
    EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(MovieWriterTest, AFullDiskFailsAndLeavesNoPartialMovie)
{
    // A file size limit makes writes fail the way a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    // The previous limit is kept so it can be restored. With SIGXFSZ ignored, a write past the 16
    // KiB soft limit returns EFBIG, whose text is "File too large", instead of killing the
    // process.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    std::string path = (folder / "full.mov").string();
    Result<void> outcome = Result<void>::success();
    {
        auto writer = MovieWriter::create(path, smallVideo());
        ASSERT_TRUE(writer);
        // 64 × 48 × 3 / 2 = 4608 bytes. That is 3072 bytes of luma at offset 0, then two 768-byte
        // chroma planes at offsets 3072 and 3840.
        std::vector<uint8_t> noise(64 * 48 * 3 / 2);
        // Fresh random noise compresses poorly, so the output passes 16 KiB within the 120
        // pictures. The loop stops at the first failed append.
        for (int i = 0; i < 120 && outcome; ++i) {
            for (auto& byte : noise)
                byte = uint8_t(std::rand());
            VideoPlanes planes{{noise.data(), noise.data() + 64 * 48, noise.data() + 64 * 48 * 5 / 4}, {64, 32, 32}};
            outcome = writer.value()->appendVideoFrame(planes, i);
        }
        // If every append went through, the size limit has to show up in finish.
        if (outcome)
            outcome = writer.value()->finish();
    }
    // The limit is restored before any assertion, since a failing ASSERT returns at once and would
    // leave the process limited.
    setrlimit(RLIMIT_FSIZE, &previous);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().domain, mediaErrorDomain);
    EXPECT_NE(outcome.error().localizedDescription.find("File too large"), std::string::npos)
        << outcome.error().localizedDescription;
    EXPECT_TRUE(filesInFolder().empty());
}

} // namespace
} // namespace kit
