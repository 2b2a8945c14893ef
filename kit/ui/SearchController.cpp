/*
 * Connects a search bar to its controller. Edits in the bar's field and taps on Cancel go to the
 * controller, which tracks whether the search is active, shows Cancel while it is, clears the
 * field when it ends, and tells the weakly held results updater. A controller must come from make,
 * because make links the bar back to the controller before calling setUp, whose actions capture
 * weak pointers.
 */
#include "kit/ui/SearchController.h"

#include "kit/graphics/SymbolImage.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

namespace kit {

namespace {
constexpr double fieldHeight = 36;
constexpr double sideMargin = 16;
constexpr double glassWidth = 30;
constexpr double cancelGap = 8;

Color fieldColor() { return Color::dynamic({0.46, 0.46, 0.5, 0.12}, {0.46, 0.46, 0.5, 0.24}); }
} // namespace

SearchBar::SearchBar()
    : background_(std::make_shared<View>()),
      glass_(std::make_shared<ImageView>(symbolImage("magnifyingglass", {15, FontWeight::medium}))),
      field_(std::make_shared<TextField>()), cancel_(std::make_shared<Button>(Button::Type::system))
{
    background_->setBackgroundColor(fieldColor());
    background_->setCornerRadius(10);
    // The background only draws the field's rounded fill, so touches pass through it to the field
    // and button added after it.
    background_->setUserInteractionEnabled(false);
    glass_->setTintColor(Color::secondaryLabel());
    glass_->setContentMode(ContentMode::center);
    field_->setFont(Font::systemFont(17));
    field_->setReturnKeyType(ReturnKeyType::search);
    cancel_->setTitle("Cancel");
    cancel_->setHidden(true);
    addSubview(background_);
    addSubview(glass_);
    addSubview(field_);
    addSubview(cancel_);
}

void SearchBar::setUp()
{
    field_->setDelegate(this);
    // The action reaches the controller through weak pointers, so the field's action keeps neither
    // the bar nor the controller alive.
    field_->addAction([weak = weak_from_this()](Control&) {
        if (auto self = std::static_pointer_cast<SearchBar>(weak.lock()))
            if (auto controller = self->controller_.lock())
                controller->textChanged();
    }, ControlEvent::editingChanged);
    cancel_->addAction([weak = weak_from_this()](Control&) {
        if (auto self = std::static_pointer_cast<SearchBar>(weak.lock()))
            self->cancelTapped();
    }, ControlEvent::touchUpInside);
}

std::string SearchBar::text() const { return field_->text(); }
void SearchBar::setText(std::string text) { field_->setText(std::move(text)); }
std::string SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }

void SearchBar::setShowsCancelButton(bool shows)
{
    showsCancel_ = shows;
    cancel_->setHidden(!shows);
    setNeedsLayout();
}

void SearchBar::layoutSubviews()
{
    View::layoutSubviews();
    Rect b = bounds();
    EdgeInsets safe = safeAreaInsets();
    double left = sideMargin + safe.left;
    double right = b.width() - sideMargin - safe.right;
    if (showsCancel_) {
        Size size = cancel_->sizeThatFits({b.width(), fieldHeight});
        // Cancel sits against the right margin, centred vertically at the field's height. The
        // field's right end then moves left by Cancel's width plus the gap.
        cancel_->setFrame({right - size.width, (b.height() - fieldHeight) / 2, size.width, fieldHeight});
        right -= size.width + cancelGap;
    }
    // Widths are floored at zero, so a bar narrower than its margins gets empty frames instead of
    // negative ones.
    Rect field{left, (b.height() - fieldHeight) / 2, std::max(0.0, right - left), fieldHeight};
    background_->setFrame(field);
    glass_->setFrame({field.minX(), field.minY(), glassWidth, fieldHeight});
    // The text starts after the glass and ends 8 points before the right end of the field.
    field_->setFrame({field.minX() + glassWidth, field.minY(), std::max(0.0, field.width() - glassWidth - 8), fieldHeight});
}

void SearchBar::textFieldDidBeginEditing(TextField&)
{
    if (auto controller = controller_.lock())
        controller->setActive(true);
}

bool SearchBar::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    // Return only resigns the field; the search stays active until Cancel.
    return false;
}

void SearchBar::cancelTapped()
{
    // Keeps the bar alive through the delegate and controller callbacks, in case either drops the
    // last other reference to it.
    auto keepAlive = sharedView();
    if (auto delegate = delegate_.lock())
        delegate->searchBarCancelButtonClicked(*this);
    if (auto controller = controller_.lock())
        controller->cancelled();
}

bool SearchBar::endSearch()
{
    auto controller = controller_.lock();
    if (!controller || !controller->isActive())
        return false;
    cancelTapped();
    return true;
}

std::shared_ptr<SearchController> SearchController::make()
{
    // Built with new because the constructor is private, which make_shared cannot reach.
    std::shared_ptr<SearchController> controller(new SearchController());
    controller->searchBar_ = std::make_shared<SearchBar>();
    controller->searchBar_->controller_ = controller;
    controller->searchBar_->setUp();
    return controller;
}

void SearchController::setActive(bool active)
{
    // A call with the current state does nothing, so the updater hears only real changes from
    // here.
    if (active == active_)
        return;
    active_ = active;
    searchBar_->setShowsCancelButton(active);
    if (!active) {
        searchBar_->setText("");
        if (searchBar_->field_->isFirstResponder())
            searchBar_->field_->resignFirstResponder();
    }
    tellUpdater();
}

void SearchController::textChanged()
{
    // Typing before editing began still activates the search. setActive then tells the updater
    // itself, so each change reaches the updater once.
    if (!active_)
        setActive(true);
    else
        tellUpdater();
}

void SearchController::cancelled() { setActive(false); }

void SearchController::tellUpdater()
{
    // Keeps the controller alive while the updater runs, in case the updater drops its reference.
    auto keepAlive = shared_from_this();
    if (auto updater = updater_.lock())
        updater->updateSearchResultsForSearchController(*this);
}

} // namespace kit
