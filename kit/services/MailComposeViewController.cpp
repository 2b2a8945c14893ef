#include "kit/services/MailComposeViewController.h"

namespace kit {

bool MailComposeViewController::canSendMail() { return false; }

void MailComposeViewController::setMessageBody(std::string body, bool isHTML)
{
    messageBody_ = std::move(body);
    bodyIsHTML_ = isHTML;
}

void MailComposeViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (auto delegate = delegate_.lock())
        delegate->mailComposeControllerDidFinishWith(*this, MailComposeResult::failed,
                                                     Error{"MFMailComposeErrorDomain", 1, "Mail services are not available."});
}

} // namespace kit
