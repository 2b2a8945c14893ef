/*
 * Exercises tarvel::contactDeveloper against the harness's simulated clock. When mail is
 * available, it checks how the composer is addressed and which toast follows each compose result.
 * When mail is not available, it checks the three-action alert and what each action leaves behind:
 * an opened mailto link, a copied address, or nothing. Every test calls contact(), which runs the
 * flow and then advances one second so that presentation has finished before anything is
 * inspected. An empty toastTexts() therefore means no toast is on the window.
 */
#include "kit/foundation/Bundle.h"
#include "kit/services/MailComposeViewController.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/RecordingURLOpener.h"
#include "kit/testing/Harness.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Label.h"
#include "src/ui/ContactDeveloper.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// The one address passed in by every test, and expected back as the recipient, in the mailto link
// and on the pasteboard.
constexpr const char* address = "help@example.invalid";

class ContactDeveloperTest : public ::testing::Test {
protected:
    Harness harness;
    // Members initialise in declaration order, so the harness exists before it builds this window,
    // and the window before its root controller is taken as the screen.
    std::shared_ptr<Window> window = harness.makeWindow();
    ViewController& screen = *window->rootViewController();

    void contact()
    {
        tarvel::contactDeveloper(screen, address);
        // One second lets the composer or alert finish presenting, so presentedMailComposer() and
        // presentedAlert() find it.
        harness.advance(1);
    }
    // The texts of what lies on the window besides the screen: the toasts, when nothing is presented.
    std::vector<std::string> toastTexts()
    {
        std::vector<std::string> texts;
        for (const auto& view : window->subviews()) {
            if (view == screen.view())
                continue;
            for (const auto& label : harness.findViews<Label>(view.get())) {
                // Empty labels are skipped, so a toast whose subtitle label is blank adds only its
                // title.
                if (!label->text().empty())
                    texts.push_back(label->text());
            }
        }
        return texts;
    }
};

TEST_F(ContactDeveloperTest, TheComposerIsAddressedWithTheDisplayNameInItsSubject)
{
    // Set once for all cases; the alert test leaves it unset and gets the alert instead of a
    // composer.
    harness.setMailAvailable(true);
    struct Case {
        std::optional<PropertyList> displayName;
        std::string subject;
    };
    // The display name is used only when it is text: a missing key and an integer value both fall
    // back to "Unknown App Support".
    const Case cases[] = {
        {PropertyList(std::string("Tarvel")), "Tarvel App Support"},
        {std::nullopt, "Unknown App Support"},
        {PropertyList(std::int64_t{3}), "Unknown App Support"}, // not text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        PropertyList::Dictionary info;
        if (c.displayName)
            info.emplace("CFBundleDisplayName", *c.displayName);
        // Replacing the whole dictionary each pass drops the previous case's name, so the nullopt
        // case really has no key.
        Bundle::main().setInfoDictionary(info);
        contact();
        MailComposeViewController* composer = harness.presentedMailComposer();
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->presentingViewController(), &screen);
        EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{address});
        EXPECT_EQ(composer->subject(), c.subject);
        EXPECT_EQ(composer->messageBody(), "");
        EXPECT_FALSE(composer->isBodyHTML());
        // Dismissing without animation and advancing leaves the screen free to present a fresh
        // composer in the next case.
        composer->dismiss(false);
        harness.advance(1);
    }
}

TEST_F(ContactDeveloperTest, HowTheComposerWasLeftIsToldHalfASecondAfterItClosed)
{
    harness.setMailAvailable(true);
    struct Case {
        MailComposeResult result;
        std::string message;
    };
    const Case cases[] = {
        {MailComposeResult::cancelled, "Your message was deleted."},
        {MailComposeResult::saved, "Your message was saved."},
        {MailComposeResult::sent, "Your message was sent."},
        {MailComposeResult::failed, "Failed to send your message."},
        {static_cast<MailComposeResult>(4), "An unknown error occurred."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        contact();
        ASSERT_TRUE(harness.answerMailComposer(c.result));
        // The dismissal runs its course first; the toast follows it by 0.5 s.
        for (int step = 0; step < 100 && screen.presentedViewController(); ++step)
            harness.advance(0.01);
        // The wait loop gives up after 100 steps of 10 ms (1 s), so a dismissal that never
        // finishes fails here.
        ASSERT_FALSE(screen.presentedViewController());
        // 0.48 s after the dismissal there is no toast yet, and 0.51 s after it there is, which
        // brackets the 0.5 s delay.
        harness.advance(0.48);
        EXPECT_TRUE(toastTexts().empty());
        harness.advance(0.03);
        EXPECT_EQ(toastTexts(), std::vector<std::string>{c.message});
        // Four more seconds let this toast leave, so the next case sees only its own message.
        harness.advance(4);
    }
}

TEST_F(ContactDeveloperTest, WithoutMailAnAlertOffersTheMailApplicationOrTheAddress)
{
    contact();
    AlertController* alert = harness.presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->preferredStyle(), AlertController::Style::alert);
    EXPECT_EQ(alert->alertTitle(), "Contact Developer");
    EXPECT_EQ(alert->message(), "");
    std::vector<std::pair<std::string, AlertAction::Style>> actions;
    for (const auto& action : alert->actions())
        actions.emplace_back(action->title(), action->style());
    EXPECT_EQ(actions, (std::vector<std::pair<std::string, AlertAction::Style>>{
                           {"Open Email App", AlertAction::Style::defaultStyle},
                           {"Copy Email Address", AlertAction::Style::defaultStyle},
                           {"Cancel", AlertAction::Style::cancel},
                       }));
}

TEST_F(ContactDeveloperTest, OpenEmailAppOpensTheMailLinkOrSaysItCannot)
{
    contact();
    ASSERT_TRUE(harness.chooseAlertAction("Open Email App"));
    harness.advance(1);
    ASSERT_EQ(harness.openedURLs().size(), 1u);
    EXPECT_EQ(harness.openedURLs().front().absoluteString(), std::string("mailto:") + address);
    EXPECT_TRUE(toastTexts().empty());

    // With only web schemes handled, the mailto link is refused: the recorded count stays at the
    // first case's 1, and a toast reports the failure.
    harness.urlOpener().setHandledSchemes({"http", "https"});
    contact();
    ASSERT_TRUE(harness.chooseAlertAction("Open Email App"));
    harness.advance(0.5);
    EXPECT_EQ(harness.openedURLs().size(), 1u);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Unable to open email app"});
}

TEST_F(ContactDeveloperTest, AnAddressThatCannotFormALinkOpensNothing)
{
    // Called directly with an address carrying a trailing byte that cannot form a link. Unlike the
    // refused-scheme case, nothing is recorded and no toast appears.
    tarvel::openMailApp(screen, "help@example.invalid\xff");
    harness.advance(0.5);
    EXPECT_TRUE(harness.openedURLs().empty());
    EXPECT_TRUE(toastTexts().empty());
}

TEST_F(ContactDeveloperTest, CopyEmailAddressLeavesExactlyTheAddressAndSaysSoForThreeSeconds)
{
    contact();
    ASSERT_TRUE(harness.chooseAlertAction("Copy Email Address"));
    harness.advance(0.5);
    EXPECT_EQ(Pasteboard::general().string(), address);
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Email copied to clipboard"});
    // At 2.8 s after the choice the toast is still up; by 4.3 s it has gone.
    harness.advance(2.3);
    EXPECT_FALSE(toastTexts().empty());
    harness.advance(1.5);
    EXPECT_TRUE(toastTexts().empty());
}

TEST_F(ContactDeveloperTest, CancelClosesTheAlertAndShowsNothing)
{
    contact();
    ASSERT_TRUE(harness.chooseAlertAction("Cancel"));
    harness.advance(1);
    EXPECT_FALSE(screen.presentedViewController());
    EXPECT_TRUE(harness.openedURLs().empty());
    EXPECT_TRUE(toastTexts().empty());
    // An empty result means Cancel copied nothing.
    EXPECT_FALSE(Pasteboard::general().string());
}

} // namespace
