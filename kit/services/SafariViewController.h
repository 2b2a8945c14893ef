#pragma once

#include "kit/foundation/URL.h"
#include "kit/ui/ViewController.h"

#include <memory>

namespace kit {

class Button;
class Label;

// The in-app browser sheet for a web page. kit has no web engine (Qt WebEngine is not part of the
// desktop's set), so the sheet shows the page's address with "Open in Browser", which hands it to the
// desktop's browser through the URL opener, and "Done", which closes the sheet. Only http and https
// pages can be shown.
class SafariViewController : public ViewController {
public:
    explicit SafariViewController(URL url);

    const URL& url() const { return url_; }
    Button* doneButton() const { return doneButton_.get(); }
    Button* openInBrowserButton() const { return openInBrowserButton_.get(); }

    void viewDidLoad() override;

private:
    void doneTapped();
    void openInBrowserTapped();
    void buildBar();
    void buildPage();

    URL url_;
    std::shared_ptr<Button> doneButton_;
    std::shared_ptr<Label> hostLabel_;
    std::shared_ptr<Label> addressLabel_;
    std::shared_ptr<Button> openInBrowserButton_;
};

} // namespace kit
