/*
 * Lets a screen contact support. contactDeveloper presents a mail composer addressed and titled
 * for support when the device can send mail, and otherwise falls back to showContactOptions, an
 * alert that either opens the mail application through a mailto link or copies the address. The
 * composer's delegate dismisses it and, once dismissed, schedules a toast for the result half a
 * second later. Each asynchronous step holds the presenting screen weakly and does nothing if it
 * has gone, except the delayed result toast, which keeps the screen alive until it shows.
 */
#include "src/ui/ContactDeveloper.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/URL.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/URLOpener.h"
#include "kit/ui/AlertController.h"
#include "src/ui/Toast.h"

#include <memory>

namespace tarvel {

namespace {

constexpr double resultToastDelay = 0.5;

// The composer's delegate: it closes the composer and hands the result to the screen that opened it.
// The composer holds its delegate weakly, so this composer owns it.
class SupportMailComposer final : public kit::MailComposeViewController {
public:
    explicit SupportMailComposer(std::weak_ptr<kit::ViewController> screen)
        : relay_(std::make_shared<ResultRelay>(std::move(screen)))
    {
        setMailComposeDelegate(relay_);
    }

private:
    class ResultRelay final : public kit::MailComposeViewControllerDelegate {
    public:
        explicit ResultRelay(std::weak_ptr<kit::ViewController> screen) : screen_(std::move(screen)) {}

        void mailComposeControllerDidFinishWith(kit::MailComposeViewController& controller,
                                                kit::MailComposeResult result, std::optional<kit::Error>) override
        {
            // Locked before dismissing, so the screen stays alive until the dismissal completes
            // and the toast is scheduled.
            auto screen = screen_.lock();
            controller.dismiss(true, [screen, result] {
                if (screen)
                    showMailResultToast(*screen, result);
            });
        }

    private:
        std::weak_ptr<kit::ViewController> screen_;
    };

    std::shared_ptr<ResultRelay> relay_;
};

} // namespace

std::string supportMailSubject()
{
    auto name = kit::Bundle::main().stringForInfoKey("CFBundleDisplayName");
    return name.value_or("Unknown") + " App Support";
}

void contactDeveloper(kit::ViewController& screen, const std::string& supportAddress)
{
    if (!kit::MailComposeViewController::canSendMail()) {
        showContactOptions(screen, supportAddress);
        return;
    }
    // The relay holds the presenting screen weakly, since that screen holds the composer it
    // presents.
    auto composer = std::make_shared<SupportMailComposer>(screen.sharedController());
    composer->setToRecipients({supportAddress});
    composer->setSubject(supportMailSubject());
    // The body is left empty, as plain text.
    composer->setMessageBody("", false);
    screen.present(composer, true);
}

void showContactOptions(kit::ViewController& screen, const std::string& supportAddress)
{
    auto alert = kit::AlertController::make("Contact Developer", "", kit::AlertController::Style::alert);
    // The screen presents the alert, so the actions hold it weakly: held strongly, an alert still up
    // when the screen goes would keep both alive for ever.
    std::weak_ptr<kit::ViewController> weakScreen = screen.sharedController();
    alert->addAction(kit::AlertAction::make("Open Email App", kit::AlertAction::Style::defaultStyle,
                                            [weakScreen, supportAddress](kit::AlertAction&) {
                                                if (auto shown = weakScreen.lock())
                                                    openMailApp(*shown, supportAddress);
                                            }));
    alert->addAction(kit::AlertAction::make("Copy Email Address", kit::AlertAction::Style::defaultStyle,
                                            [weakScreen, supportAddress](kit::AlertAction&) {
                                                if (auto shown = weakScreen.lock())
                                                    copyEmailAddress(*shown, supportAddress);
                                            }));
    alert->addAction(kit::AlertAction::make("Cancel", kit::AlertAction::Style::cancel));
    screen.present(alert, true);
}

void openMailApp(kit::ViewController& screen, const std::string& supportAddress)
{
    // The whole mailto string is encoded; a failed encoding or an unparsable URL ends here with no
    // message.
    auto encoded = kit::addingPercentEncodingForURLQuery("mailto:" + supportAddress);
    if (!encoded)
        return;
    auto url = kit::URL::string(*encoded);
    if (!url)
        return;
    // Whether a mail application is there may take the desktop a moment: the opener answers later.
    std::weak_ptr<kit::ViewController> weakScreen = screen.sharedController();
    kit::URLOpener::shared().openURL(*url, [weakScreen](bool opened) {
        // A toast only when opening failed and the screen is still there; success shows nothing.
        if (auto shown = weakScreen.lock(); shown && !opened)
            showMessageToast(*shown, "Unable to open email app");
    });
}

void copyEmailAddress(kit::ViewController& screen, const std::string& supportAddress)
{
    kit::Pasteboard::general().setString(supportAddress);
    showMessageToast(screen, "Email copied to clipboard");
}

std::string mailResultMessage(kit::MailComposeResult result)
{
    switch (result) {
    case kit::MailComposeResult::cancelled: return "Your message was deleted.";
    case kit::MailComposeResult::saved: return "Your message was saved.";
    case kit::MailComposeResult::sent: return "Your message was sent.";
    case kit::MailComposeResult::failed: return "Failed to send your message.";
    }
    // Reached only for a result outside the four cases above.
    return "An unknown error occurred.";
}

void showMailResultToast(kit::ViewController& screen, kit::MailComposeResult result)
{
    // Held strongly, so the screen lives for the 0.5 s until the toast appears.
    auto shared = screen.sharedController();
    kit::MainQueue::asyncAfter(resultToastDelay, [shared, message = mailResultMessage(result)] {
        showMessageToast(*shared, message);
    });
}

} // namespace tarvel
