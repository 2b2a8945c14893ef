/*
 * Tests the picker and mail composer controllers against the test harness on a desktop profile.
 * Each test presents a controller from the window's root controller and advances the harness one
 * step so the presentation takes effect. It then answers or cancels through the harness or
 * FileDialog and checks what one shared PickerDelegate recorded. That delegate fills all three
 * delegate roles, so document, camera and mail callbacks land in the same list and fields. The
 * order matters: a dialog request is pending only after the advance that follows present, and the
 * delegate hears of a pick before a later advance finishes the picker's own dismissal.
 */
#include "kit/foundation/XdgDirectories.h"
#include "kit/services/DocumentPickerViewController.h"
#include "kit/services/FileDialog.h"
#include "kit/services/ImagePickerController.h"
#include "kit/services/MailComposeViewController.h"
#include "tests/kit/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

using namespace kit;
using namespace kit::testing;

namespace {

// Records each callback instead of acting on it, so tests can compare the order of events and the
// last values handed over.
class PickerDelegate : public DocumentPickerDelegate,
                       public ImagePickerControllerDelegate,
                       public MailComposeViewControllerDelegate {
public:
    std::vector<std::string> events;
    std::vector<URL> picked;
    bool presentedWhenTold = false;
    std::optional<MailComposeResult> mailResult;
    // Counts every mail answer for the current composer, so a second delivery for one composer
    // would show as 2.
    int mailAnswers = 0;

    void documentPickerDidPickDocumentsAt(DocumentPickerViewController& picker, const std::vector<URL>& urls) override
    {
        events.push_back("picked");
        picked = urls;
        // Taken at the moment of the callback: whether the picker still had a presenting
        // controller when it reported the pick.
        presentedWhenTold = picker.presentingViewController() != nullptr;
    }
    void documentPickerWasCancelled(DocumentPickerViewController&) override { events.push_back("cancelled"); }
    void imagePickerControllerDidCancel(ImagePickerController&) override { events.push_back("camera cancelled"); }
    void mailComposeControllerDidFinishWith(MailComposeViewController&, MailComposeResult result,
                                            std::optional<Error>) override
    {
        mailResult = result;
        ++mailAnswers;
    }
};

class PickerTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::desktop(2)};
    std::shared_ptr<Window> window = harness.makeWindow();
    std::shared_ptr<ViewController> screen = window->rootViewController();
    // Handed to each controller as its delegate; the fixture holds it for the whole test.
    std::shared_ptr<PickerDelegate> delegate = std::make_shared<PickerDelegate>();

    // Presents with animation and advances one step, after which the harness reports the dialog
    // open and FileDialog holds the picker's request.
    std::shared_ptr<DocumentPickerViewController> presentDocumentPicker(std::vector<ContentType> types)
    {
        auto picker = std::make_shared<DocumentPickerViewController>(std::move(types));
        picker->setDelegate(delegate);
        screen->present(picker, true);
        harness.advance(1);
        return picker;
    }
};

TEST_F(PickerTest, TheDocumentPickerOpensTheFileDialogInTheHomeFolderAndHandsOverThePick)
{
    auto picker = presentDocumentPicker({ContentType::movie(), ContentType::mpeg4Movie()});
    ASSERT_TRUE(harness.isDocumentPickerOpen());
    EXPECT_FALSE(harness.isPhotoPickerOpen());
    // The request the picker built starts in the home folder, carries the picker's content types
    // in order, and asks for a single file by default.
    const FileDialogRequest& request = *FileDialog::pendingRequest();
    EXPECT_EQ(request.directory.path(), xdg::homeDirectory().string());
    EXPECT_EQ(request.directory.path(), harness.home());
    EXPECT_EQ(request.contentTypes, (std::vector<ContentType>{ContentType::movie(), ContentType::mpeg4Movie()}));
    EXPECT_FALSE(request.allowsMultipleSelection);

    // The delegate hears of the pick inside answerDocumentPicker itself; the picker's own
    // dismissal completes only after the following advance.
    ASSERT_TRUE(harness.answerDocumentPicker(harness.home() + "/Round.MOV"));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"picked"});
    EXPECT_EQ(delegate->picked, std::vector<URL>{URL::fileURLWithPath(harness.home() + "/Round.MOV")});
    harness.advance(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr) << "the picker closes itself";
    EXPECT_FALSE(harness.isDocumentPickerOpen());
}

TEST_F(PickerTest, ACancelledDocumentPickerSaysSoAndCloses)
{
    presentDocumentPicker({ContentType::image()});
    // Refused because only the document dialog is open; the single "cancelled" event below shows
    // this wrong cancel never reached the delegate.
    EXPECT_FALSE(harness.cancelPhotoPicker()) << "the photo picker is not the one open";
    ASSERT_TRUE(harness.cancelDocumentPicker());
    harness.advance(1);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"cancelled"});
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(PickerTest, ADialogAnsweredWithSeveralFilesGivesOneUnlessMoreAreAllowed)
{
    auto single = presentDocumentPicker({ContentType::image()});
    // Two files answered to a single-selection picker: only the first, /a.png, reaches the
    // delegate.
    FileDialog::answer({URL::fileURLWithPath("/a.png"), URL::fileURLWithPath("/b.png")});
    harness.advance(1);
    EXPECT_EQ(delegate->picked, std::vector<URL>{URL::fileURLWithPath("/a.png")});

    auto several = std::make_shared<DocumentPickerViewController>(std::vector<ContentType>{ContentType::image()});
    // Set before presenting, so the request built at presentation carries the flag, as the
    // pendingRequest check below confirms.
    several->setAllowsMultipleSelection(true);
    several->setDelegate(delegate);
    screen->present(several, true);
    harness.advance(1);
    ASSERT_TRUE(FileDialog::pendingRequest());
    EXPECT_TRUE(FileDialog::pendingRequest()->allowsMultipleSelection);
    FileDialog::answer({URL::fileURLWithPath("/a.png"), URL::fileURLWithPath("/b.png")});
    harness.advance(1);
    EXPECT_EQ(delegate->picked.size(), 2u);
}

TEST_F(PickerTest, TheDesktopHasNoCameraAndNoMail)
{
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::camera));
    EXPECT_FALSE(MailComposeViewController::canSendMail());

    // Presented anyway, they give up at once rather than wait for an answer that cannot come.
    auto camera = std::make_shared<ImagePickerController>();
    camera->setSourceType(ImagePickerController::SourceType::camera);
    camera->setDelegate(delegate);
    screen->present(camera, true);
    harness.advance(1);
    // The camera picker reports its cancel within one advance, without any harness answer.
    EXPECT_EQ(delegate->events, std::vector<std::string>{"camera cancelled"});
    // Dismissed without animation so the screen is free to present the mail composer next.
    camera->dismiss(false);

    auto mail = std::make_shared<MailComposeViewController>();
    mail->setToRecipients({"support@example.com"});
    mail->setSubject("Tarvel App Support");
    mail->setMessageBody("", false);
    mail->setMailComposeDelegate(delegate);
    screen->present(mail, true);
    harness.advance(1);
    // Without mail, the composer answers failed by itself within one advance.
    EXPECT_EQ(delegate->mailResult, MailComposeResult::failed);
}

TEST_F(PickerTest, WithMailMadeAvailableTheComposerWaitsForTheAnswerAndGivesItOnce)
{
    // Turns mail on for this harness, after which canSendMail reports true.
    harness.setMailAvailable(true);
    ASSERT_TRUE(MailComposeViewController::canSendMail());
    // Each listed result, including a raw value cast to the enum, goes through the same round and
    // must be handed on unchanged; SCOPED_TRACE tags any failure with its number.
    for (MailComposeResult result : {MailComposeResult::cancelled, MailComposeResult::saved, MailComposeResult::sent,
                                     MailComposeResult::failed, static_cast<MailComposeResult>(9)}) {
        SCOPED_TRACE(int(result));
        // Reset each round so a result left over from the previous composer cannot satisfy this
        // round's checks.
        delegate->mailResult.reset();
        delegate->mailAnswers = 0;
        auto mail = std::make_shared<MailComposeViewController>();
        mail->setMailComposeDelegate(delegate);
        screen->present(mail, true);
        harness.advance(1);
        // While it waits for an answer, the composer is the one the harness reports as presented.
        EXPECT_EQ(harness.presentedMailComposer(), mail.get());
        EXPECT_FALSE(delegate->mailResult);

        EXPECT_TRUE(harness.answerMailComposer(result));
        EXPECT_EQ(delegate->mailResult, result);
        EXPECT_FALSE(harness.presentedMailComposer()); // answered, though still on screen until dismissed
        // A second harness answer is refused, and the composer's own finish call below is not
        // passed on either, so mailAnswers stays at 1.
        EXPECT_FALSE(harness.answerMailComposer(MailComposeResult::sent));
        mail->finish(MailComposeResult::sent);
        EXPECT_EQ(delegate->mailAnswers, 1);
        // Dismissed and advanced so the screen can present the next round's composer.
        mail->dismiss(false);
        harness.advance(1);
    }
}

} // namespace
