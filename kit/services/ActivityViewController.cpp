/*
 * Builds the desktop share sheet: a preview label above a vertical stack of Copy, an optional
 * Open, and Cancel buttons, each action closing the sheet. A process-wide list records the items
 * of every appearance so that tests can read them back; it keeps growing until cleared.
 */
#include "kit/services/ActivityViewController.h"

#include "kit/services/ContentType.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/URLOpener.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/StackView.h"

namespace kit {

namespace {

constexpr double sideMargin = 20;
constexpr double buttonHeight = 50;

// A function-local static, so the list exists on first use and is shared by every sheet.
std::vector<std::vector<ActivityItem>>& shown()
{
    static std::vector<std::vector<ActivityItem>> requests;
    return requests;
}

// A URL is copied as the URL and as its text, so that it pastes into text fields too.
std::vector<PasteboardItem> pasteboardItems(const std::vector<ActivityItem>& activityItems)
{
    std::vector<PasteboardItem> items;
    for (const auto& activityItem : activityItems) {
        if (const auto* url = std::get_if<URL>(&activityItem)) {
            PasteboardItem item = PasteboardItem::url(*url);
            item.representations.emplace_back(ContentType::plainText().identifier(), ProvidedItem(url->absoluteString()));
            items.push_back(std::move(item));
        } else if (const auto& text = std::get<std::string>(activityItem); !text.empty()) {
            items.push_back(PasteboardItem::string(text));
        }
    }
    return items;
}

} // namespace

ActivityViewController::ActivityViewController(std::vector<ActivityItem> activityItems)
    : activityItems_(std::move(activityItems))
{
}

void ActivityViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(Color::systemGroupedBackground());

    // The label wraps to any number of lines; an empty preview leaves it blank.
    auto previewLabel = std::make_shared<Label>(preview());
    previewLabel->setFont(Font::systemFont(15));
    previewLabel->setTextColor(Color::secondaryLabel());
    previewLabel->setTextAlignment(TextAlignment::center);
    previewLabel->setNumberOfLines(0);

    auto stack = std::make_shared<StackView>();
    stack->setAxis(LayoutAxis::vertical);
    stack->setSpacing(12);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    stack->addArrangedSubview(previewLabel);
    copyButton_ = makeActionButton("Copy", &ActivityViewController::copyTapped);
    stack->addArrangedSubview(copyButton_);
    // Open appears only when some item is a URL, so openButton_ stays null otherwise.
    if (firstURL()) {
        openButton_ = makeActionButton("Open", &ActivityViewController::openTapped);
        stack->addArrangedSubview(openButton_);
    }
    cancelButton_ = makeActionButton("Cancel", &ActivityViewController::cancelTapped);
    stack->addArrangedSubview(cancelButton_);
    root.addSubview(stack);

    auto& safeArea = root.safeAreaLayoutGuide();
    // Only leading, trailing and top are pinned, 20 points in from the safe area; the stack keeps
    // its own height.
    LayoutConstraint::activate({
        stack->leadingAnchor().constraintEqualTo(safeArea.leadingAnchor(), sideMargin),
        stack->trailingAnchor().constraintEqualTo(safeArea.trailingAnchor(), -sideMargin),
        stack->topAnchor().constraintEqualTo(safeArea.topAnchor(), sideMargin),
    });
}

std::shared_ptr<Button> ActivityViewController::makeActionButton(const std::string& title,
                                                                 void (ActivityViewController::*action)())
{
    auto configuration = ButtonConfiguration::gray();
    configuration.title = title;
    auto button = Button::withConfiguration(configuration);
    // Each button is fixed at 50 points tall.
    button->heightAnchor().constraintEqualToConstant(buttonHeight)->setActive(true);
    button->addTarget(this, action, ControlEvent::touchUpInside);
    return button;
}

void ActivityViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Every appearance is recorded, so a sheet that appears twice is listed twice.
    shown().push_back(activityItems_);
}

const std::vector<std::vector<ActivityItem>>& ActivityViewController::shownRequests() { return shown(); }

void ActivityViewController::clearShownRequests() { shown().clear(); }

void ActivityViewController::copyTapped()
{
    Pasteboard::general().setItems(pasteboardItems(activityItems_));
    close();
}

void ActivityViewController::openTapped()
{
    // Only the first URL is opened, even when several were shared.
    if (const URL* url = firstURL())
        URLOpener::shared().openURL(*url);
    close();
}

void ActivityViewController::cancelTapped() { close(); }

void ActivityViewController::close()
{
    // A sheet that was never presented ignores the close; the copy or open has already happened.
    if (presentingViewController())
        dismiss(true);
}

const URL* ActivityViewController::firstURL() const
{
    // Returns a pointer into activityItems_, valid as long as that vector is unchanged.
    for (const auto& item : activityItems_) {
        if (const auto* url = std::get_if<URL>(&item))
            return url;
    }
    return nullptr;
}

std::string ActivityViewController::preview() const
{
    // A URL wins over text wherever it stands: {"hi", URL} previews the URL. With no URL, the
    // first non-empty string is used, else the result is empty.
    if (const URL* url = firstURL())
        return url->absoluteString();
    for (const auto& item : activityItems_) {
        if (const auto* text = std::get_if<std::string>(&item); text && !text->empty())
            return *text;
    }
    return {};
}

} // namespace kit
