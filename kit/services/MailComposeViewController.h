#pragma once

#include "kit/foundation/Result.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class MailComposeViewController;

// The platform's values; a delegate may be told of others and should say so.
enum class MailComposeResult : int { cancelled = 0, saved = 1, sent = 2, failed = 3 };

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinishWith(MailComposeViewController& controller, MailComposeResult result,
                                                    std::optional<Error> error)
    {
        (void)controller, (void)result, (void)error;
    }
};

// The mail composer. The desktop has no mail account the application could send from, so `canSendMail`
// is false and callers take their fallback (opening a mailto: address); a composer presented anyway
// reports `failed` to its delegate as soon as it appears. A test may make mail available: the composer
// then waits, as the phone's does, until `finish` tells it how the user left it.
class MailComposeViewController : public ViewController {
public:
    static bool canSendMail();
    static void setCanSendMail(bool available);

    const std::vector<std::string>& toRecipients() const { return toRecipients_; }
    void setToRecipients(std::vector<std::string> recipients) { toRecipients_ = std::move(recipients); }
    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    const std::string& messageBody() const { return messageBody_; }
    bool isBodyHTML() const { return bodyIsHTML_; }
    void setMessageBody(std::string body, bool isHTML);
    std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }
    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }

    // The user left the composer (sent, saved, deleted the message, or sending failed): the delegate hears
    // of it, once; a later call does nothing.
    void finish(MailComposeResult result, std::optional<Error> error = std::nullopt);
    bool isFinished() const { return finished_; }

    void viewDidAppear(bool animated) override;

private:
    std::vector<std::string> toRecipients_;
    std::string subject_;
    std::string messageBody_;
    bool bodyIsHTML_ = false;
    bool finished_ = false;
    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
};

} // namespace kit
