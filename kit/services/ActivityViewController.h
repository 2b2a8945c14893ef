#pragma once

#include "kit/foundation/URL.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kit {

class Button;

// What can be shared: text or a URL.
using ActivityItem = std::variant<std::string, URL>;

// The share sheet. The desktop has no share targets, so the sheet offers "Copy" (the items to the
// pasteboard) and, when an item is a URL, "Open" (the first URL through the URL opener), each closing the
// sheet, and "Cancel". Every showing is recorded so that tests can read what was shared.
class ActivityViewController : public ViewController {
public:
    explicit ActivityViewController(std::vector<ActivityItem> activityItems);

    const std::vector<ActivityItem>& activityItems() const { return activityItems_; }
    Button* copyButton() const { return copyButton_.get(); }
    Button* openButton() const { return openButton_.get(); } // null without a URL
    Button* cancelButton() const { return cancelButton_.get(); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // The items of every sheet shown so far, oldest first.
    static const std::vector<std::vector<ActivityItem>>& shownRequests();
    static void clearShownRequests();

private:
    void copyTapped();
    void openTapped();
    void cancelTapped();
    void close();
    const URL* firstURL() const;
    std::string preview() const;
    std::shared_ptr<Button> makeActionButton(const std::string& title, void (ActivityViewController::*action)());

    std::vector<ActivityItem> activityItems_;
    std::shared_ptr<Button> copyButton_;
    std::shared_ptr<Button> openButton_;
    std::shared_ptr<Button> cancelButton_;
};

} // namespace kit
