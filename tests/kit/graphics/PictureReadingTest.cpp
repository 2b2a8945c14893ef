/*
 * Tests reading pictures into Image. Photos written with each of the eight orientation tags in
 * JPEG and HEIC come back upright from a file and from its bytes. Very large pictures are held
 * under detail::keptPictureArea pixels, yet keep their full size and are drawn over at full
 * resolution. Headers claiming sizes beyond a limit are refused with detail::tooLarge before
 * decoding. expectUpright reports testing::uprightMismatch's message when there is one, and
 * bytesOf reads a whole file as raw bytes.
 */
#include "kit/graphics/GraphicsContext.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/ImageData.h"
#include "kit/graphics/PictureDecoder.h"
#include "kit/testing/PictureFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>

namespace kit {
namespace {

using testing::PictureRecipe;

void expectUpright(const Image& image, const PictureRecipe& recipe, const std::string& what)
{
    auto mismatch = testing::uprightMismatch(image, recipe);
    EXPECT_FALSE(mismatch) << what << ": " << mismatch.value_or("");
}

std::vector<uint8_t> bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PictureReading, TurnedAndMirroredPhotosComeBackUprightFromFilesAndData)
{
    // Fixtures go in a temporary directory that QTemporaryDir deletes when dir goes out of scope.
    QTemporaryDir dir;
    for (const char* extension : {"jpg", "heic"})
        for (int orientation = 1; orientation <= 8; ++orientation) {
            PictureRecipe recipe{64, 48, orientation};
            std::string path = dir.filePath(QString("turned-%1.%2").arg(orientation).arg(extension)).toStdString();
            ASSERT_TRUE(testing::writeFixturePicture(path, recipe).ok()) << path;
            std::string what = std::string(extension) + " orientation " + std::to_string(orientation);
            auto fromFile = Image::fromFile(path);
            ASSERT_TRUE(fromFile) << what << ": " << fromFile.error().localizedDescription;
            expectUpright(fromFile.value(), recipe, what + " from its file");
            auto fromData = Image::fromData(bytesOf(path));
            ASSERT_TRUE(fromData) << what;
            expectUpright(fromData.value(), recipe, what + " from its bytes");
        }
}

// A picture larger than kit keeps decoded is held scaled down, and decoded in full where it is drawn at
// its own size: a context over it, then the card drawn into those same pixels.
TEST(PictureReading, APictureLargerThanAnyScreenIsHeldScaledDownAndDrawnOverInFull)
{
    QTemporaryDir dir;
    for (const char* extension : {"jpg", "heic", "png"}) {
        PictureRecipe recipe{5200, 3900, std::string(extension) == "png" ? 1 : 6};
        std::string path = dir.filePath(QString("large.") + extension).toStdString();
        ASSERT_TRUE(testing::writeFixturePicture(path, recipe).ok()) << path;
        auto image = Image::fromFile(path);
        ASSERT_TRUE(image) << extension << ": " << image.error().localizedDescription;
        expectUpright(image.value(), recipe, extension);
        const QImage& held = detail::qimage(image.value());
        // The pixel count is widened to int64_t so the product cannot overflow int before the
        // comparison.
        EXPECT_LE(int64_t(held.width()) * held.height(), detail::keptPictureArea) << extension;
        // The reported size stays the full 5200 × 3900 even though fewer pixels are held.
        EXPECT_EQ(image.value().size(), (Size{5200, 3900})) << extension;

        auto context = GraphicsContext::over(image.value());
        ASSERT_TRUE(context) << extension;
        EXPECT_EQ(context.value()->pixelWidth(), 5200);
        EXPECT_EQ(context.value()->pixelHeight(), 3900);
        context.value()->fillRect({100, 100, 200, 200}, Color::rgba(1, 1, 0));
        Image drawn = context.value()->takeImage();
        EXPECT_EQ(detail::qimage(drawn).size(), QSize(5200, 3900)) << "every pixel of " << extension;
        expectUpright(drawn, recipe, std::string(extension) + " drawn over");
        // The fill covers 100 to 300 on each axis, so (150, 150) has full green. Column 99 lies
        // just outside the fill and keeps the picture's own colour, which is expected to have
        // little green.
        EXPECT_NEAR(drawn.pixel(150, 150).green, 1, 0.01);
        EXPECT_NEAR(drawn.pixel(99, 150).green, 0, 0.1);
    }
}

// A JPEG whose header claims `width` × `height`: a small one with the frame header's size rewritten.
std::vector<uint8_t> jpegClaiming(int width, int height)
{
    QTemporaryDir dir;
    std::string path = dir.filePath("small.jpg").toStdString();
    EXPECT_TRUE(testing::writeFixturePicture(path, {}).ok());
    auto bytes = bytesOf(path);
    // Finds the first baseline frame header, marker FF C0. After its two-byte length and one-byte
    // precision come the height and then the width, each big-endian, at offsets 5 to 8. The loop
    // bound keeps i + 8 in range, and without a marker the bytes come back unchanged.
    for (size_t i = 0; i + 8 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = uint8_t(height >> 8);
            bytes[i + 6] = uint8_t(height & 0xFF);
            bytes[i + 7] = uint8_t(width >> 8);
            bytes[i + 8] = uint8_t(width & 0xFF);
            break;
        }
    return bytes;
}

TEST(PictureReading, PicturesBeyondAnyCameraAreRefusedFromTheirHeader)
{
    struct Case {
        int width, height;
        bool refused;
    };
    // The small picture's data does not fill a claimed larger size: one within the limit is decoded and
    // fails on its data, one beyond it is refused before decoding.
    for (Case c : {Case{16384, 12288, false}, Case{15812, 15812, true}, Case{40000, 600, true}, Case{60000, 60000, true}}) {
        auto read = Image::fromData(jpegClaiming(c.width, c.height));
        std::string size = std::to_string(c.width) + " × " + std::to_string(c.height);
        if (!c.refused) {
            // A case that is not refused fails only on a tooLarge error; decoding may otherwise
            // succeed or fail.
            EXPECT_TRUE(read.ok() || read.error().code != detail::tooLarge) << size;
            continue;
        }
        ASSERT_FALSE(read.ok()) << size;
        EXPECT_EQ(read.error().code, detail::tooLarge) << size;
        EXPECT_EQ(read.error().localizedDescription,
                  "The image data is " + size + " pixels, larger than any camera takes");
    }
}

} // namespace
} // namespace kit
