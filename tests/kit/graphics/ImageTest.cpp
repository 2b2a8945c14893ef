/*
 * Exercises Image as a value: the empty image, pixel reads, equality over pixels, scale and
 * rendering mode, PNG and JPEG encoding and decoding, read and write failures, and EXIF
 * orientation. twoColourImage gives a known pattern with alpha: opaque red on the left half and
 * half-transparent blue on the right. Failures must come back as results whose error has domain
 * "kit.image" and a non-empty localized description.
 */
#include "kit/graphics/Image.h"

#include "kit/graphics/GraphicsContext.h"
#include "kit/graphics/ImageData.h"
#include "kit/testing/PictureFixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

namespace kit {
namespace {

Image twoColourImage(Size size, double scale)
{
    GraphicsContext context(size, scale);
    context.fillRect({0, 0, size.width / 2, size.height}, Color::rgba(1, 0, 0));
    // The right half has alpha 0.5, so encoders must carry or flatten translucency.
    context.fillRect({size.width / 2, 0, size.width / 2, size.height}, Color::rgba(0, 0, 1, 0.5));
    return context.image();
}

// Files live under the QTemporaryDir and are removed with it.
std::string pathIn(const QTemporaryDir& dir, const char* name) { return dir.filePath(name).toStdString(); }

void writeBytes(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    // In a void helper, ASSERT_TRUE returns only from the helper, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(Image, TheEmptyImageHasNoSizeAndEqualsOnlyAnotherEmptyImage)
{
    Image empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.size(), (Size{0, 0}));
    // Reading a pixel of the empty image gives alpha 0.
    EXPECT_EQ(empty.pixel(0, 0).alpha, 0);
    EXPECT_EQ(empty, Image());
    EXPECT_EQ(detail::makeImage(QImage(), 2), Image());
    EXPECT_NE(empty, twoColourImage({2, 2}, 1));
}

TEST(Image, PixelsReadBackWithStraightAlpha)
{
    Image image = twoColourImage({4, 2}, 1);
    Rgba translucentBlue = image.pixel(3, 1);
    EXPECT_NEAR(translucentBlue.blue, 1, 0.01);
    EXPECT_NEAR(translucentBlue.alpha, 0.5, 0.01);
    // The image is 4 pixels wide, so x 4 is one past the last column; reads outside give a default
    // Rgba.
    EXPECT_EQ(image.pixel(4, 0), Rgba{}); // outside
    EXPECT_EQ(image.pixel(-1, 0), Rgba{});
}

TEST(Image, EqualityComparesPixelsScaleAndRenderingMode)
{
    Image a = twoColourImage({4, 2}, 2);
    Image b = twoColourImage({4, 2}, 2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, twoColourImage({4, 2}, 1));
    // qimage extracts the pixels and makeImage rewraps them at scale 1; equality counts the scale
    // too.
    EXPECT_NE(a, detail::makeImage(detail::qimage(a), 1)); // same pixels, another scale
    Image templated = a.withRenderingMode(ImageRenderingMode::alwaysTemplate);
    EXPECT_NE(a, templated);
    EXPECT_TRUE(templated.isTemplate());
    EXPECT_FALSE(a.isTemplate());
    // Setting the mode back to automatic restores equality.
    EXPECT_EQ(templated.withRenderingMode(ImageRenderingMode::automatic), a);
}

TEST(Image, PNGRoundTripKeepsEveryPixel)
{
    Image original = twoColourImage({10, 6}, 1);
    auto png = original.pngData();
    ASSERT_TRUE(png.ok());
    auto decoded = Image::fromData(png.value());
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_EQ(decoded.value(), original);

    QTemporaryDir dir;
    std::string path = pathIn(dir, "round trip.png");
    ASSERT_TRUE(original.writePNG(path).ok());
    auto read = Image::fromFile(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), original);
    // Only the written PNG may remain in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary file left behind
}

TEST(Image, JPEGDataDecodesToTheSameSizeWithoutAlpha)
{
    Image original = twoColourImage({16, 8}, 2);
    auto jpeg = original.jpegData(0.9);
    ASSERT_TRUE(jpeg.ok());
    auto decoded = Image::fromData(jpeg.value());
    ASSERT_TRUE(decoded.ok());
    // 16 by 8 points at scale 2 is 32 by 16 pixels, and the decoded JPEG keeps those pixel
    // dimensions.
    EXPECT_EQ(decoded.value().pixelWidth(), 32);
    EXPECT_EQ(decoded.value().pixelHeight(), 16);
    EXPECT_NEAR(decoded.value().pixel(2, 2).red, 1, 0.05);
    EXPECT_EQ(decoded.value().pixel(30, 2).alpha, 1);
    // JPEG has no alpha, so blue 1 at alpha 0.5 over black becomes blue 0.5 at alpha 1.
    EXPECT_NEAR(decoded.value().pixel(30, 2).blue, 0.5, 0.05) << "the translucent half lies over black";
}

TEST(Image, UnreadableInputIsAnErrorNotACrash)
{
    QTemporaryDir dir;
    std::string garbage = pathIn(dir, "garbage.png");
    writeBytes(garbage, QByteArray("this is not a picture"));
    std::string truncated = pathIn(dir, "truncated.png");
    // The first 30 bytes of a valid PNG make a truncated file.
    writeBytes(truncated, QByteArray(reinterpret_cast<const char*>(twoColourImage({8, 8}, 1).pngData().value().data()), 30));

    // Four sources must fail: nonsense bytes, a truncated PNG, a path that does not exist and a
    // directory.
    for (const std::string& path : {garbage, truncated, pathIn(dir, "missing.png"), dir.path().toStdString()}) {
        auto result = Image::fromFile(path);
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.error().domain, "kit.image");
        EXPECT_FALSE(result.error().localizedDescription.empty());
    }
    EXPECT_FALSE(Image::fromData({}).ok());
    EXPECT_FALSE(Image::fromData({1, 2, 3}).ok());
}

TEST(Image, AFileThatDoesNotStartAsAPictureIsRefusedWithoutBeingReadWhole)
{
    QTemporaryDir dir;
    // A movie's first bytes, then 64 GB of nothing: read whole, it would take all the memory there is.
    const std::string movie = pathIn(dir, "round.mov");
    QFile file(QString::fromStdString(movie));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\0\0\0\x14" "ftypqt  \0\0\0\0qt  ", 20));
    // The file grows to qint64(64) << 30 = 68,719,476,736 bytes, with only its first 20 bytes
    // written.
    ASSERT_TRUE(file.resize(qint64(64) << 30));
    file.close();
    auto result = Image::fromFile(movie);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().localizedDescription,
              "The image \u201cround.mov\u201d could not be read: it is in no picture format");
}

TEST(Image, WritingFailuresComeBackAsErrors)
{
    QTemporaryDir dir;
    // The missing folder makes the write fail.
    EXPECT_FALSE(twoColourImage({2, 2}, 1).writePNG(pathIn(dir, "no such folder/x.png")).ok());
    EXPECT_FALSE(Image().writePNG(pathIn(dir, "empty.png")).ok());
    EXPECT_FALSE(Image().pngData().ok());
    // Writing the empty image fails before any file is created.
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.png")));
}

TEST(Image, AFileTaggedWithAnEXIFRotationComesBackUpright)
{
    QTemporaryDir dir;
    std::string path = pathIn(dir, "rotated.jpg");
    // Stored landscape, tagged "rotate 90° clockwise to display" (EXIF orientation 6).
    ASSERT_TRUE(testing::writeFixturePicture(path, {20, 40, 6}).ok());
    auto result = Image::fromFile(path);
    ASSERT_TRUE(result.ok()) << result.error().description();
    const Image& image = result.value();
    // The stored landscape picture comes back 20 pixels wide and 40 tall once turned upright.
    ASSERT_EQ(image.pixelWidth(), 20);
    ASSERT_EQ(image.pixelHeight(), 40);
    // Turned clockwise: red at the top left, green at the top right, blue below.
    EXPECT_GT(image.pixel(5, 5).red, 0.8);
    EXPECT_LT(image.pixel(5, 5).blue, 0.2);
    EXPECT_GT(image.pixel(15, 5).green, 0.8);
    EXPECT_GT(image.pixel(10, 35).blue, 0.8);
}

} // namespace
} // namespace kit
