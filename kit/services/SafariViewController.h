#pragma once

#include "kit/foundation/URL.h"
#include "kit/ui/ViewController.h"

#include <memory>

namespace kit {

class Button;
class Label;
class WebView;

// The in-app browser sheet for a web page: a bar with "Done", which closes the sheet, and the page's title
// (its host until the page names one), over the page itself in a web view. Links inside the page stay in
// the sheet. A page that cannot be loaded shows the engine's error page; where no page can be shown at
// all, the sheet says so. Web pages (http, https) and local pages (file) can be shown.
class SafariViewController : public ViewController {
public:
    explicit SafariViewController(URL url);

    const URL& url() const { return url_; }
    Button* doneButton() const { return doneButton_.get(); }
    Label* titleLabel() const { return titleLabel_.get(); }
    WebView* webView() const { return webView_.get(); }

    void viewDidLoad() override;

private:
    void doneTapped();
    void buildBar();
    void buildPage();
    void pageStateChanged();
    std::string shownTitle() const;

    URL url_;
    std::shared_ptr<Button> doneButton_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<WebView> webView_;
    std::shared_ptr<Label> messageLabel_;
};

} // namespace kit
