#include "kit/services/SafariViewController.h"

#include "kit/services/URLOpener.h"
#include "kit/services/URLScheme.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace kit {

namespace {

constexpr double barHeight = 52;
constexpr double sideMargin = 16;

} // namespace

SafariViewController::SafariViewController(URL url) : url_(std::move(url))
{
    std::string scheme = normalizedScheme(url_);
    KIT_ASSERT(scheme == "http" || scheme == "https", "the in-app browser shows only http and https pages");
}

void SafariViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::systemBackground());
    buildBar();
    buildPage();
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

    hostLabel_ = std::make_shared<Label>(url_.host().value_or(url_.absoluteString()));
    hostLabel_->setFont(Font::systemFont(15, FontWeight::semibold));
    hostLabel_->setTextAlignment(TextAlignment::center);
    hostLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(hostLabel_);

    auto& safeArea = root.safeAreaLayoutGuide();
    LayoutConstraint::activate({
        doneButton_->leadingAnchor().constraintEqualTo(safeArea.leadingAnchor(), sideMargin),
        doneButton_->centerYAnchor().constraintEqualTo(safeArea.topAnchor(), barHeight / 2),
        hostLabel_->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        hostLabel_->centerYAnchor().constraintEqualTo(doneButton_->centerYAnchor()),
        hostLabel_->leadingAnchor().constraintGreaterThanOrEqualTo(doneButton_->trailingAnchor(), 8),
    });
}

void SafariViewController::buildPage()
{
    View& root = *view();
    addressLabel_ = std::make_shared<Label>(url_.absoluteString());
    addressLabel_->setFont(Font::systemFont(15));
    addressLabel_->setTextColor(Color::secondaryLabel());
    addressLabel_->setTextAlignment(TextAlignment::center);
    addressLabel_->setNumberOfLines(0);
    addressLabel_->setLineBreakMode(LineBreakMode::byWordWrapping);
    addressLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(addressLabel_);

    auto configuration = ButtonConfiguration::filled();
    configuration.title = "Open in Browser";
    openInBrowserButton_ = Button::withConfiguration(configuration);
    openInBrowserButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    openInBrowserButton_->addTarget(this, &SafariViewController::openInBrowserTapped, ControlEvent::touchUpInside);
    root.addSubview(openInBrowserButton_);

    auto& safeArea = root.safeAreaLayoutGuide();
    LayoutConstraint::activate({
        addressLabel_->leadingAnchor().constraintEqualTo(safeArea.leadingAnchor(), sideMargin * 2),
        addressLabel_->trailingAnchor().constraintEqualTo(safeArea.trailingAnchor(), -sideMargin * 2),
        addressLabel_->bottomAnchor().constraintEqualTo(root.centerYAnchor(), -12),
        openInBrowserButton_->topAnchor().constraintEqualTo(root.centerYAnchor(), 12),
        openInBrowserButton_->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
    });
}

void SafariViewController::doneTapped()
{
    if (presentingViewController())
        dismiss(true);
}

void SafariViewController::openInBrowserTapped() { URLOpener::shared().openURL(url_); }

} // namespace kit
