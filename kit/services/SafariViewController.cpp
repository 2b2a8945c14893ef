/*
 * Builds the in-app browser sheet: `viewDidLoad` lays out a bar with Done and a title over a
 * `WebView`, then loads the URL given at construction. The bar is no view of its own; its height
 * is an offset from the safe area's top, shared by its items and the web view. The web view's
 * state changes refresh the title through a handler holding the controller weakly. Where pages
 * cannot be shown, a centred message lies over the web view.
 */
#include "kit/services/SafariViewController.h"

#include "kit/services/URLScheme.h"
#include "kit/services/WebView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace kit {

namespace {

constexpr double barHeight = 52;
constexpr double sideMargin = 16;
constexpr const char* cannotShowPagesMessage = "Pages cannot be shown here.";

} // namespace

SafariViewController::SafariViewController(URL url) : url_(std::move(url))
{
    // `normalizedScheme` lower-cases, so an upper-case scheme passes. A URL with no well-formed
    // scheme gives an empty string and fails the assertion.
    std::string scheme = normalizedScheme(url_);
    KIT_ASSERT(scheme == "http" || scheme == "https" || scheme == "file",
               "the in-app browser shows only web pages and local pages");
}

void SafariViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::systemBackground());
    // The bar is built first so `titleLabel_` exists before the web view's handler can call
    // `pageStateChanged`. Here `shownTitle` sees no web view yet and uses the host.
    buildBar();
    buildPage();
    // Loading after the handler is installed means the switch to the loading state already reaches
    // `pageStateChanged`.
    webView_->load(url_);
}

void SafariViewController::buildBar()
{
    View& root = *view();
    doneButton_ = std::make_shared<Button>(Button::Type::system);
    doneButton_->setTitle("Done");
    doneButton_->setTitleFont(Font::systemFont(17, FontWeight::semibold));
    doneButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    doneButton_->addTarget(this, &SafariViewController::doneTapped, ControlEvent::touchUpInside);
    root.addSubview(doneButton_);

    titleLabel_ = std::make_shared<Label>(shownTitle());
    titleLabel_->setFont(Font::systemFont(15, FontWeight::semibold));
    titleLabel_->setTextAlignment(TextAlignment::center);
    titleLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(titleLabel_);

    auto& safeArea = root.safeAreaLayoutGuide();
    // Done is centred 26 points (half of 52) below the safe area's top, mid-band over the web
    // view. The title is centred on the whole view and kept 8 points after Done and 16 before the
    // trailing edge; these inequalities give way when a long title would overlap.
    LayoutConstraint::activate({
        doneButton_->leadingAnchor().constraintEqualTo(safeArea.leadingAnchor(), sideMargin),
        doneButton_->centerYAnchor().constraintEqualTo(safeArea.topAnchor(), barHeight / 2),
        titleLabel_->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        titleLabel_->centerYAnchor().constraintEqualTo(doneButton_->centerYAnchor()),
        titleLabel_->leadingAnchor().constraintGreaterThanOrEqualTo(doneButton_->trailingAnchor(), 8),
        titleLabel_->trailingAnchor().constraintLessThanOrEqualTo(safeArea.trailingAnchor(), -sideMargin),
    });
}

void SafariViewController::buildPage()
{
    View& root = *view();
    webView_ = std::make_shared<WebView>();
    webView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    std::weak_ptr<ViewController> weakSelf = sharedController();
    // `this` is used only while `weakSelf` still locks, so a web view outliving its controller
    // does not call into a destroyed one.
    webView_->setStateChangeHandler([weakSelf, this] {
        if (auto self = weakSelf.lock())
            pageStateChanged();
    });
    root.addSubview(webView_);

    auto& safeArea = root.safeAreaLayoutGuide();
    LayoutConstraint::activate({
        webView_->topAnchor().constraintEqualTo(safeArea.topAnchor(), barHeight),
        webView_->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
        webView_->trailingAnchor().constraintEqualTo(root.trailingAnchor()),
        webView_->bottomAnchor().constraintEqualTo(root.bottomAnchor()),
    });
    // When pages can be shown no message is made, and `messageLabel_` stays null.
    if (webView_->canShowPages())
        return;

    messageLabel_ = std::make_shared<Label>(cannotShowPagesMessage);
    messageLabel_->setFont(Font::systemFont(15));
    messageLabel_->setTextColor(Color::secondaryLabel());
    messageLabel_->setTextAlignment(TextAlignment::center);
    messageLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(messageLabel_);
    LayoutConstraint::activate({
        messageLabel_->centerXAnchor().constraintEqualTo(webView_->centerXAnchor()),
        messageLabel_->centerYAnchor().constraintEqualTo(webView_->centerYAnchor()),
    });
}

std::string SafariViewController::shownTitle() const
{
    // Falls back from the page's title to the URL's host, then to the whole URL; a file URL
    // without a host shows its absolute string.
    std::string title = webView_ ? webView_->title() : std::string();
    if (!title.empty())
        return title;
    std::optional<std::string> host = url_.host();
    return host && !host->empty() ? *host : url_.absoluteString();
}

void SafariViewController::pageStateChanged() { titleLabel_->setText(shownTitle()); }

void SafariViewController::doneTapped()
{
    // Only a presented sheet is dismissed; shown any other way, Done does nothing.
    if (presentingViewController())
        dismiss(true);
}

} // namespace kit
