/*
 * Drives the photo picker end to end through the test harness. Each test presents a
 * PhotoPickerViewController from PickingScreen, checks the FileDialog request it opens, then
 * answers or cancels the dialog. The answer reaches PickingScreen::pickerDidFinishPicking, which
 * records the results, and the tests load the picked file or image through the result's item
 * provider. Loads finish off the main thread, so their callbacks hand values back through
 * MainQueue while the tests spin harness.runUntil until they arrive.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/GraphicsContext.h"
#include "kit/photos/PhotoPickerViewController.h"
#include "kit/services/FileDialog.h"
#include "kit/testing/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace kit;
namespace fs = std::filesystem;

namespace {

// Dismisses the picker first, as a media panel does, then keeps what came.
class PickingScreen : public ViewController, public PhotoPickerViewControllerDelegate {
public:
    // Stays empty until the delegate is called. An engaged but empty vector means the picker
    // finished with nothing picked, as on cancel.
    std::optional<std::vector<PhotoPickerResult>> results;
    bool pickerWasShownWhenTold = false;

    void pickerDidFinishPicking(PhotoPickerViewController& picker, const std::vector<PhotoPickerResult>& picked) override
    {
        // Captured before dismiss, so the test can check that the picker was still presented when
        // the delegate was told.
        pickerWasShownWhenTold = picker.presentingViewController() != nullptr;
        picker.dismiss(true);
        results = picked;
    }
};

class PhotoPickerTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<PickingScreen> screen = std::make_shared<PickingScreen>();
    std::shared_ptr<Window> window = harness.makeWindow(screen);
    fs::path pictures = fs::path(harness.home()) / "Pictures";

    void present(PhotoPickerConfiguration configuration)
    {
        auto picker = std::make_shared<PhotoPickerViewController>(std::move(configuration));
        picker->setDelegate(screen);
        screen->present(picker, true);
        // Steps the harness once so the presentation has run before the tests look at the pending
        // FileDialog request.
        harness.advance(1);
    }
};

TEST_F(PhotoPickerTest, TheDialogOpensInThePicturesFolderWithTheFiltersTypes)
{
    PhotoPickerConfiguration configuration;
    configuration.filter = PhotoPickerFilter::anyOf({PhotoPickerFilter::images(), PhotoPickerFilter::videos()});
    configuration.preferredAssetRepresentationMode = PhotoPickerConfiguration::AssetRepresentationMode::current;
    present(configuration);
    ASSERT_TRUE(harness.isPhotoPickerOpen());
    EXPECT_FALSE(harness.isDocumentPickerOpen());
    const FileDialogRequest& request = *FileDialog::pendingRequest();
    EXPECT_EQ(request.directory.path(), pictures.string());
    // The anyOf filter of images and videos maps to one image entry and one movie entry, in that
    // order.
    EXPECT_EQ(request.contentTypes, (std::vector<ContentType>{ContentType::image(), ContentType::movie()}));
    EXPECT_FALSE(request.allowsMultipleSelection);
}

TEST_F(PhotoPickerTest, APickedMovieComesAsAProviderOfItsFile)
{
    // These bytes are what the file representation must hand back at the end of the test.
    std::ofstream(pictures / "Round.MOV") << "moov";
    PhotoPickerConfiguration configuration;
    configuration.filter = PhotoPickerFilter::videos();
    present(configuration);
    EXPECT_EQ(FileDialog::pendingRequest()->contentTypes, std::vector<ContentType>{ContentType::movie()});
    ASSERT_TRUE(harness.answerPhotoPicker((pictures / "Round.MOV").string()));
    ASSERT_TRUE(screen->results);
    EXPECT_TRUE(screen->pickerWasShownWhenTold) << "the delegate closes the picker, not the picker itself";
    // The delegate's dismiss is animated, so one more step lets it finish before checking that
    // nothing is presented.
    harness.advance(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    ASSERT_EQ(screen->results->size(), 1u);
    auto provider = screen->results->front().itemProvider;
    EXPECT_TRUE(provider->hasItemConformingToTypeIdentifier("public.movie"));
    EXPECT_FALSE(provider->canLoadObject<Image>());
    std::optional<std::string> copied;
    // The file is read inside the completion because its URL names a temporary copy that is
    // removed once the completion returns. The contents then go to the main thread, where runUntil
    // polls copied.
    provider->loadFileRepresentation("public.movie", [&copied](Result<URL> url) {
        std::ifstream stream(url.value().path());
        std::string contents((std::istreambuf_iterator<char>(stream)), {});
        MainQueue::async([&copied, contents] { copied = contents; });
    });
    ASSERT_TRUE(harness.runUntil([&] { return copied.has_value(); }));
    EXPECT_EQ(*copied, "moov");
}

TEST_F(PhotoPickerTest, APickedPictureLoadsAsAnImage)
{
    GraphicsContext context({8, 6}, 1);
    context.fillRect({0, 0, 8, 6}, Color::systemYellow());
    ASSERT_TRUE(context.image().writePNG((pictures / "tee.png").string()).ok());
    present({});
    // An empty configuration has no filter, so both the image and the movie entries are offered.
    EXPECT_EQ(FileDialog::pendingRequest()->contentTypes, (std::vector<ContentType>{ContentType::image(), ContentType::movie()}))
        << "no filter offers both";
    ASSERT_TRUE(harness.answerPhotoPicker((pictures / "tee.png").string()));
    harness.advance(1);
    ASSERT_TRUE(screen->results);
    ASSERT_EQ(screen->results->size(), 1u);
    auto provider = screen->results->front().itemProvider;
    ASSERT_TRUE(provider->canLoadObject<Image>());
    std::optional<int> width;
    provider->loadObject<Image>([&width](Result<Image> image) {
        // A failed load yields -1, so width is still set and runUntil ends, failing on the value
        // rather than waiting out its limit.
        int loaded = image ? image.value().pixelWidth() : -1;
        MainQueue::async([&width, loaded] { width = loaded; });
    });
    ASSERT_TRUE(harness.runUntil([&] { return width.has_value(); }));
    EXPECT_EQ(*width, 8);
}

TEST_F(PhotoPickerTest, CancellingGivesNoResults)
{
    present({});
    ASSERT_TRUE(harness.cancelPhotoPicker());
    // The delegate is called even on cancel, so results is set, holding an empty vector.
    ASSERT_TRUE(screen->results);
    EXPECT_TRUE(screen->results->empty());
    harness.advance(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

} // namespace
