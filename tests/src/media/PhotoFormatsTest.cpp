/*
 * Photo picks on the running app. SetUp launches the app and pushes a media screen with three
 * holes and scorecard frames onto the root navigation stack. The helpers pick a written photo from
 * Files, the clipboard or a drop, and each returns the result screen found a second later, or null
 * if none opened. expectUpright compares the picked image with its recipe and checks the preview's
 * aspect ratio. exportedPhoto saves an export and loads the single new file from the library. The
 * tests cover every image extension, orientation-tagged HEIF files, size limits, and where the
 * card lands in exported photos.
 */
#include "kit/services/ContentType.h"
#include "kit/services/Pasteboard.h"
#include "kit/testing/PictureFixtures.h"
#include "src/app/AppDelegate.h"
#include "src/app/ApplicationManifest.h"
#include "src/export/FinalVideoViewController.h"
#include "src/export/PhotoComposite.h"
#include "src/media/AddVideoViewController.h"
#include "tests/src/export/ResultScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>

using namespace kit;
using kit::testing::PictureRecipe;
using tarvel::AddVideoViewController;
using tarvel::FinalVideoViewController;

namespace {

// Sets the number of scorecard frames, and the last test expects the frame numbered this many to
// be the one shown in the export.
constexpr int holes = 3;

// Photos as phones and cameras save them, picked on the media screen of the running Tarvel.
class PhotoFormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manifest is registered before launch, and half a second lets the launch settle.
        tarvel::registerApplicationManifest();
        harness.launch([] { return std::make_shared<tarvel::AppDelegate>(); });
        harness.advance(0.5);
        media->selectedHoles = holes;
        media->screenshotsWhite = tarvel::testing::scorecardFrames(holes, Color::white());
        media->screenshotsBlack = tarvel::testing::scorecardFrames(holes, Color::black());
        // The root has to be a navigation controller; the push is animated, so advance(1) lets it
        // finish before a test taps the panel.
        harness.window()->rootViewController()->asNavigationController()->pushViewController(media, true);
        harness.advance(1);
    }

    std::string photo(const std::string& name, const PictureRecipe& recipe)
    {
        // Written inside the fixture's QTemporaryDir, so the file is removed with it.
        std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
        auto written = kit::testing::writeFixturePicture(path, recipe);
        // error() is read only when writing failed.
        EXPECT_TRUE(written.ok()) << name << ": " << (written.ok() ? "" : written.error().localizedDescription);
        return path;
    }

    // The result screen the pick opened, or nothing when the media screen stayed.
    std::shared_ptr<FinalVideoViewController> resultScreen()
    {
        harness.advance(1);
        return tarvel::testing::findResultScreen(harness);
    }

    std::shared_ptr<FinalVideoViewController> pickFromFiles(const std::string& path)
    {
        harness.tap(*media->uploadView->fromFilesButton);
        harness.advance(1);
        EXPECT_TRUE(harness.answerDocumentPicker(path)) << path;
        return resultScreen();
    }

    std::shared_ptr<FinalVideoViewController> pasteAndPick(const std::string& path, const std::string& type)
    {
        std::ifstream in(path, std::ios::binary);
        // The whole file becomes one pasteboard item under the given type identifier, as a copied
        // photo would arrive.
        Data bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        PasteboardItem item;
        item.representations.emplace_back(type, PasteboardValue(ProvidedItem(std::move(bytes))));
        harness.pasteboard().setItems({std::move(item)});
        harness.advance(0.8 + 0.5); // the watch's tick, then the box's appearance
        harness.tap(*media->uploadView->fromClipboardButton);
        return resultScreen();
    }

    std::shared_ptr<FinalVideoViewController> drop(const std::string& path)
    {
        harness.dropOnto(*media->uploadView, Harness::fileItems({path}));
        // The drop loads in the background, so this waits up to 10 seconds for the result screen,
        // and resultScreen then advances one more second.
        harness.runUntil([this] { return tarvel::testing::findResultScreen(harness) != nullptr; }, 10);
        return resultScreen();
    }

    static void expectUpright(const FinalVideoViewController* result, const PictureRecipe& recipe, const std::string& what)
    {
        // ASSERT inside this helper ends only the helper, not the test; a null result means the
        // media screen stayed.
        ASSERT_TRUE(result && result->pickedImage) << what << ": the media screen stayed";
        auto mismatch = kit::testing::uprightMismatch(*result->pickedImage, recipe);
        EXPECT_FALSE(mismatch) << what << ": " << mismatch.value_or("");
        Size preview = result->videoView->bounds().size;
        // The preview must keep the recipe's upright proportions; for the 48×64 recipes that ratio
        // is 0.75.
        EXPECT_NEAR(preview.width / preview.height, double(recipe.width) / recipe.height, 0.01) << what;
    }

    // The export at the lowest resolution (a photo keeps its own size at any), and the saved picture.
    Result<Image> exportedPhoto(FinalVideoViewController& result)
    {
        auto saved = tarvel::testing::exportFromResultScreen(harness, result, 3, 300);
        EXPECT_TRUE(saved.ended);
        EXPECT_TRUE(harness.findViewWithText("Image saved to library"));
        // Anything other than exactly one new file in the library is turned into an error naming
        // the count.
        if (saved.newFiles.size() != 1)
            return Error{"test", 1, "the library has " + std::to_string(saved.newFiles.size()) + " new files"};
        return Image::fromFile(saved.newFiles.front());
    }

    Harness harness;
    QTemporaryDir folder;
    std::shared_ptr<AddVideoViewController> media = std::make_shared<AddVideoViewController>();
};

TEST_F(PhotoFormatsTest, EveryTypeCalledAnImageIsPickedFromFilesAndShownUpright)
{
    PictureRecipe recipe{64, 48};
    // Pops only when a result screen opened, so every extension starts again from the media
    // screen.
    for (const std::string& extension : ContentType::image().conformingFilenameExtensions()) {
        auto result = pickFromFiles(photo("photo." + extension, recipe));
        expectUpright(result.get(), recipe, extension);
        if (result)
            media->navigationController()->popViewController(false);
        harness.advance(1);
    }
}

TEST_F(PhotoFormatsTest, TurnedAndMirroredHeifPhotosArriveUprightFromFilesTheClipboardAndDrops)
{
    PictureRecipe turned{48, 64, 6}, mirrored{48, 64, 5};
    expectUpright(pickFromFiles(photo("turned.heic", turned)).get(), turned, "turned, from files");
    media->navigationController()->popViewController(false);
    harness.advance(1);
    expectUpright(pickFromFiles(photo("mirrored.HEIF", mirrored)).get(), mirrored, "mirrored, from files");
    media->navigationController()->popViewController(false);
    harness.advance(1);
    // Pasted with the HEIC type identifier, so the clipboard path reads the same bytes the Files
    // path did.
    expectUpright(pasteAndPick(photo("pasted.heic", turned), "public.heic").get(), turned, "from the clipboard");
    media->navigationController()->popViewController(false);
    harness.advance(1);
    // A drop uses the .hif extension, so three HEIF spellings are covered in all.
    expectUpright(drop(photo("dropped.hif", mirrored)).get(), mirrored, "dropped");
}

TEST_F(PhotoFormatsTest, PhoneSizedPhotosGoThroughAndPicturesBeyondAnyCameraDoNot)
{
    PictureRecipe phoneHeif{5712, 4284, 6}; // the 24 MP a 48 MP phone saves by default
    expectUpright(pickFromFiles(photo("24MP.heic", phoneHeif)).get(), phoneHeif, "24 MP HEIC");
    media->navigationController()->popViewController(false);
    harness.advance(1);
    PictureRecipe hundredAndEightMegapixels{12000, 9000};
    // 108 megapixels is still expected to open a result screen upright.
    expectUpright(pickFromFiles(photo("108MP.jpg", hundredAndEightMegapixels)).get(), hundredAndEightMegapixels,
                  "108 MP JPEG");
    media->navigationController()->popViewController(false);
    harness.advance(1);

    // A small file whose header claims 60000 × 60000 pixels is refused before anything is decoded.
    std::string bomb = photo("bomb.jpg", {});
    std::fstream file(bomb, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Finds a marker in the written JPEG and overwrites four bytes five bytes after it, in place,
    // to make the header claim the size named above.
    size_t frame = bytes.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    file.seekp(std::streamoff(frame + 5));
    file.write("\xEA\x60\xEA\x60", 4);
    file.close();
    // A null return means no result screen opened; the next line checks the whole window for one.
    EXPECT_FALSE(pickFromFiles(bomb));
    EXPECT_EQ(tarvel::testing::findResultScreen(harness), nullptr);
}

// Whether the overlay's place in the saved photo shows the last frame, white text over all of its width,
// and the photo shows upright around it.
void expectCardInUprightPhoto(const Image& saved, const FinalVideoViewController& result, const PictureRecipe& recipe)
{
    // The card's rectangle in the saved image comes from the preview's bounds and the card view's
    // frame, mapped by the same function the export uses.
    Size pixels{double(saved.pixelWidth()), double(saved.pixelHeight())};
    Rect card = tarvel::overlayRectInPhoto(pixels, result.videoView->bounds().size, result.scorecardImageView->frame());
    // Four points inside the card, at 10% and 90% across its middle row and at 20% and 80% down
    // its middle column, must be bright text.
    for (auto [fx, fy] : {std::pair{0.1, 0.5}, {0.9, 0.5}, {0.5, 0.2}, {0.5, 0.8}}) {
        Rgba inside = saved.pixel(int(card.minX() + card.width() * fx), int(card.minY() + card.height() * fy));
        EXPECT_GT(inside.luma(), 0.8) << "the card's text at " << fx << ", " << fy;
    }
    // Below the card, in the photo's blue half and its top quarters.
    for (auto [x, y] : {std::pair{0.25, 0.9}, {0.75, 0.9}}) {
        Rgba photo = saved.pixel(int(recipe.width * x), int(recipe.height * y));
        EXPECT_GT(photo.blue, 0.8) << x << ", " << y;
        EXPECT_LT(photo.red, 0.2) << x << ", " << y;
    }
    // The card must start below 5% of the height, so that the row halfway to its top still lies in
    // the photo's top band.
    ASSERT_GT(card.minY(), recipe.height * 0.05) << "room above the card for the red and green quarters";
    // Halfway down the space above the card, the left side must be red and the right side green.
    EXPECT_GT(saved.pixel(int(recipe.width * 0.1), int(card.minY() / 2)).red, 0.8);
    EXPECT_GT(saved.pixel(int(recipe.width * 0.9), int(card.minY() / 2)).green, 0.8);
}

TEST_F(PhotoFormatsTest, AHeicPhotoTurnedByItsFileIsExportedUprightWithTheCardWhereThePreviewPutIt)
{
    PictureRecipe recipe{900, 1200, 6};
    auto result = pickFromFiles(photo("portrait.heic", recipe));
    ASSERT_TRUE(result && result->pickedImage);
    auto saved = exportedPhoto(*result);
    ASSERT_TRUE(saved) << saved.error().localizedDescription;
    // The export has the recipe's upright 900×1200 size, not a turned one.
    EXPECT_EQ(saved.value().pixelWidth(), 900);
    EXPECT_EQ(saved.value().pixelHeight(), 1200);
    expectCardInUprightPhoto(saved.value(), *result, recipe);
    Size pixels{900, 1200};
    Rect card = tarvel::overlayRectInPhoto(pixels, result->videoView->bounds().size, result->scorecardImageView->frame());
    // In the export, the card area must show the white scorecard frame numbered by holes.
    EXPECT_EQ(tarvel::testing::editorFrameShownIn(saved.value(), card, result->screenshotsWhite), holes);
}

TEST_F(PhotoFormatsTest, A108MegapixelPhotoIsExportedAtItsOwnSizeWithTheCard)
{
    PictureRecipe recipe{12000, 9000};
    auto result = pickFromFiles(photo("108MP.jpg", recipe));
    ASSERT_TRUE(result && result->pickedImage);
    auto saved = exportedPhoto(*result);
    ASSERT_TRUE(saved) << saved.error().localizedDescription;
    // Though the export asks for the lowest resolution, the photo keeps its full 12000×9000 size.
    EXPECT_EQ(saved.value().pixelWidth(), 12000);
    EXPECT_EQ(saved.value().pixelHeight(), 9000);
    expectCardInUprightPhoto(saved.value(), *result, recipe);
}

} // namespace
