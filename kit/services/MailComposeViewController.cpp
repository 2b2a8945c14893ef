/*
 * Keeps one process-wide flag saying whether mail can be sent, and reports each composer's outcome
 * to its delegate at most once. With the flag off, a composer fails as soon as it appears.
 */
#include "kit/services/MailComposeViewController.h"

namespace kit {

namespace {

bool mailAvailable = false;

} // namespace

bool MailComposeViewController::canSendMail() { return mailAvailable; }

void MailComposeViewController::setCanSendMail(bool available) { mailAvailable = available; }

void MailComposeViewController::setMessageBody(std::string body, bool isHTML)
{
    messageBody_ = std::move(body);
    bodyIsHTML_ = isHTML;
}

void MailComposeViewController::finish(MailComposeResult result, std::optional<Error> error)
{
    if (finished_)
        return;
    // Set before the delegate runs, so a finish called from inside the delegate returns at once.
    finished_ = true;
    auto keepAlive = sharedController();
    if (auto delegate = delegate_.lock())
        delegate->mailComposeControllerDidFinishWith(*this, result, std::move(error));
}

void MailComposeViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (!mailAvailable)
        finish(MailComposeResult::failed, Error{"MFMailComposeErrorDomain", 1, "Mail services are not available."});
}

} // namespace kit
