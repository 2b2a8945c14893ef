#include "kit/media/ExportSession.h"

#include "kit/media/MediaError.h"
#include "kit/media/ffmpeg/VideoDecoder.h"
#include "kit/testing/media/FixtureMovieWriter.h"
#include "kit/testing/media/MediaFixtures.h"
#include "kit/testing/media/MediaProbe.h"
#include "tests/kit/media/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace kit {
namespace {

namespace fs = std::filesystem;
using testing::Fixture;
using testing::MediaFixtures;

std::string outputPath(const std::string& name)
{
    return (fs::path(MediaFixtures::directory()) /
            (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name + ".mov"))
        .string();
}

struct Yuv {
    int y, cb, cr;
};

// The stored samples of the first frame at a pixel, read without any colour conversion.
Yuv firstFrameSample(const std::string& path, int x, int y)
{
    auto decoder = ffmpeg::VideoDecoder::open(path);
    EXPECT_TRUE(decoder);
    auto frame = decoder.value()->nextFrame();
    EXPECT_TRUE(frame && frame.value());
    const AVFrame* f = frame.value()->frame.get();
    EXPECT_EQ(f->format, AV_PIX_FMT_YUV420P);
    return {f->data[0][y * f->linesize[0] + x], f->data[1][(y / 2) * f->linesize[1] + x / 2],
            f->data[2][(y / 2) * f->linesize[2] + x / 2]};
}

std::shared_ptr<Layer> solidLayer(Rect frame, uint32_t argb)
{
    auto layer = Layer::make();
    layer->setFrame(frame);
    layer->setContents(testing::solidImage(8, 8, argb));
    return layer;
}

TEST(ExportPictureTest, SolidOverlayPatchesComeBackInBt709LimitedRange)
{
    struct Patch {
        uint32_t argb;
        Yuv expected; // BT.709, limited range
    };
    const Patch patches[] = {
        {0xffff0000, {63, 102, 240}},
        {0xff00ff00, {173, 42, 26}},
        {0xff0000ff, {32, 240, 118}},
        {0xffffffff, {235, 128, 128}},
    };
    testing::ExportRequest request;
    request.source = MediaFixtures::path(Fixture::landscape);
    request.output = outputPath("patches");
    request.render = {128, 128};
    // Four 32 × 32 patches side by side along the bottom of the render (the layers' y counts upwards).
    for (int i = 0; i < 4; ++i)
        request.overlays.push_back(solidLayer({32.0 * i, 0, 32, 32}, patches[i].argb));
    auto outcome = testing::runExport(request);
    ASSERT_EQ(outcome.status, ExportSessionStatus::completed);
    for (int i = 0; i < 4; ++i) {
        Yuv sample = firstFrameSample(request.output, 32 * i + 16, 128 - 16);
        EXPECT_NEAR(sample.y, patches[i].expected.y, 3) << "patch " << i;
        EXPECT_NEAR(sample.cb, patches[i].expected.cb, 3) << "patch " << i;
        EXPECT_NEAR(sample.cr, patches[i].expected.cr, 3) << "patch " << i;
    }
}

TEST(ExportPictureTest, EveryRotationComesOutUpright)
{
    struct Case {
        Fixture fixture;
        int rotation;
    };
    for (Case c : {Case{Fixture::landscape, 0}, Case{Fixture::portrait, 90}, Case{Fixture::upsideDown, 180},
                   Case{Fixture::portraitLeft, 270}}) {
        testing::ExportRequest request;
        request.source = MediaFixtures::path(c.fixture);
        request.output = outputPath(std::to_string(c.rotation));
        request.render = {192, 192};
        auto outcome = testing::runExport(request);
        ASSERT_EQ(outcome.status, ExportSessionStatus::completed) << c.rotation;

        // The picture, upright: 192 × 108 for the landscape ones, 108 × 192 for the turned ones.
        bool quarter = c.rotation % 180 == 90;
        QRect picture = quarter ? QRect(42, 0, 108, 192) : QRect(0, 42, 192, 108);
        auto movie = testing::decodeMovie(request.output);
        ASSERT_GE(movie.frames.size(), 20u);
        for (int k : {0, 19}) {
            Image upright = detail::makeImage(detail::qimage(movie.frames[k]).copy(picture), 1);
            // Read as a stored frame turned by the movie's rotation, the code gives the frame's number.
            EXPECT_EQ(testing::readFrameNumber(upright, c.rotation), k) << "rotation " << c.rotation;
            // The stored picture's red corner has turned with it.
            int w = upright.pixelWidth() - 1, h = upright.pixelHeight() - 1;
            QPoint corner = c.rotation == 0 ? QPoint(2, 2) : c.rotation == 90 ? QPoint(w - 2, 2)
                            : c.rotation == 180 ? QPoint(w - 2, h - 2) : QPoint(2, h - 2);
            Rgba red = upright.pixel(corner.x(), corner.y());
            EXPECT_GT(red.red, 0.6) << "rotation " << c.rotation;
            EXPECT_LT(red.green, 0.35) << "rotation " << c.rotation;
        }
    }
}

TEST(ExportPictureTest, PhoneFormatsExportAtExactlyTheRenderSize)
{
    for (Fixture fixture : {Fixture::hevc10, Fixture::oddSize, Fixture::hdrPQ, Fixture::hdrHLG}) {
        testing::ExportRequest request;
        request.source = MediaFixtures::path(fixture);
        request.output = outputPath(std::to_string(int(fixture)));
        request.render = {108, 192};
        auto outcome = testing::runExport(request);
        ASSERT_EQ(outcome.status, ExportSessionStatus::completed) << int(fixture);
        QJsonObject video = testing::streamOfType(testing::probe(request.output), "video");
        EXPECT_EQ(video["width"].toInt(), 108);
        EXPECT_EQ(video["height"].toInt(), 192);
        EXPECT_EQ(video["pix_fmt"].toString(), "yuv420p");
        EXPECT_EQ(video["color_transfer"].toString(), "bt709");
        auto movie = testing::decodeMovie(request.output);
        ASSERT_FALSE(movie.frames.empty());
        // The picture fills the render's width; every frame's code reads back in order (tone mapping
        // runs on several threads), white as white and black as black.
        int top = int(std::lround((192 - 108.0 * 9 / 16) / 2)) + 2;
        auto pictureOf = [&](size_t k) {
            return detail::makeImage(detail::qimage(movie.frames[k]).copy(0, top, 108, 56), 1);
        };
        for (size_t k = 0; k < movie.frames.size(); ++k)
            EXPECT_EQ(testing::readFrameNumber(pictureOf(k)), int(k)) << "fixture " << int(fixture);
        Image picture = pictureOf(movie.frames.size() - 1);
        double white = picture.pixel(3, 28).luma(), black = picture.pixel(104, 28).luma();
        EXPECT_GT(white, 0.75) << "fixture " << int(fixture);
        EXPECT_LT(black, 0.15) << "fixture " << int(fixture);
    }
}

// The ffmpeg command line's reading of the same job: the display matrix applied, scaled to the render,
// the export's x264 settings.
std::string commandLineExport(const std::string& source, int width, int height, const std::string& output)
{
    auto encoding = ExportSession::encodingForPreset(exportPresetHighestQuality);
    std::ostringstream command;
    command << "ffmpeg -v error -y -i '" << source << "' -vf scale=" << width << ":" << height
            << ",setsar=1 -c:v libx264 -preset " << encoding->x264Preset << " -crf " << encoding->crf
            << " -pix_fmt yuv420p '" << output << "' 2>&1";
    return testing::commandOutput(command.str());
}

// The mean SSIM of two movies' frames inside (x, y, width, height), -1 if ffmpeg gave none.
double ssimInside(const std::string& a, const std::string& b, int x, int y, int width, int height)
{
    std::ostringstream crop;
    crop << "crop=" << width << ":" << height << ":" << x << ":" << y;
    std::string report = testing::commandOutput("ffmpeg -v info -nostats -i '" + a + "' -i '" + b +
                                                "' -lavfi '[0:v]" + crop.str() + "[a];[1:v]" + crop.str() +
                                                "[b];[a][b]ssim' -f null - 2>&1");
    std::smatch match;
    if (!std::regex_search(report, match, std::regex(R"(All:([0-9.]+))")))
        return -1;
    return std::stod(match[1]);
}

TEST(ExportPictureTest, A4kPortraitExportShowsTheCommandLinesPicture)
{
    // A phone's 4K portrait recording: stored landscape, turned by its display matrix.
    testing::MovieRecipe recipe;
    recipe.width = 3840;
    recipe.height = 2160;
    recipe.rotation = 90;
    recipe.frameCount = 3;
    recipe.keyFrameInterval = 3;
    recipe.textured = true;
    std::string source = outputPath("source");
    ASSERT_TRUE(testing::writeFixtureMovie(source, recipe).ok());

    testing::ExportRequest request;
    request.source = source;
    request.output = outputPath("ours");
    request.render = {2160, 3840};
    // The scorecard across the top fifth of the picture (the layers' y counts upwards).
    request.overlays.push_back(solidLayer({216, 3072, 1728, 768}, 0xc0ffffff));
    ASSERT_EQ(testing::runExport(request).status, ExportSessionStatus::completed);
    std::string theirs = outputPath("theirs");
    ASSERT_EQ(commandLineExport(source, 2160, 3840, theirs), "");

    // The video below the scorecard, every frame: turned the same way, scaled and sampled alike.
    double ssim = ssimInside(request.output, theirs, 0, 768, 2160, 3072);
    EXPECT_GE(ssim, 0.99);
}

TEST(ExportPictureTest, AnOddRenderSizeFailsWithAClearError)
{
    testing::ExportRequest request;
    request.source = MediaFixtures::path(Fixture::landscape);
    request.output = outputPath("odd");
    request.render = {107, 191};
    auto outcome = testing::runExport(request);
    EXPECT_EQ(outcome.status, ExportSessionStatus::failed);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->localizedDescription, "The render size must be even and at least 2 × 2");
    EXPECT_EQ(mediaErrorCode(*outcome.error), MediaErrorCode::invalidArgument);
    EXPECT_FALSE(fs::exists(request.output));
}

} // namespace
} // namespace kit
