/*
 * Draws an alert controller's content and lays it out. build() turns the controller's title,
 * message and actions into labels and AlertButtons on a rounded card. An action sheet's cancel
 * action goes on a separate card of its own. Each layout pass then places these views, either
 * centred as an alert or along the bottom as a sheet, and redraws the hairline separators from
 * scratch. Taps on a button go through AlertButton to the controller's chooseAction. A tap that
 * starts outside the cards goes to backgroundTapped.
 */
#include "kit/ui/AlertView.h"

#include "kit/graphics/QtConversions.h"
#include "kit/graphics/TextLayout.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Control.h"
#include "kit/ui/Label.h"
#include "kit/ui/Touch.h"
#include "kit/ui/Window.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double alertWidth = 270;
constexpr double alertCornerRadius = 14;
constexpr double alertRowHeight = 44;
constexpr double sheetRowHeight = 57;
constexpr double sheetMaximumWidth = 400;
constexpr double margin = 8;
constexpr double headerInset = 16;

// Each color holds one value per interface style, resolved when drawn.
Color alertCardColor() { return Color::dynamic({0.949, 0.949, 0.949, 0.98}, {0.17, 0.17, 0.176, 0.98}); }
Color cancelCardColor() { return Color::dynamic({1, 1, 1, 1}, {0.173, 0.173, 0.18, 1}); }
Color pressedColor() { return Color::dynamic({0, 0, 0, 0.1}, {1, 1, 1, 0.1}); }

// One device pixel in points, for example 0.5 on a scale-2 window. Without a window, scale 3 is
// assumed.
double hairline(const View& view) { return 1 / (view.window() ? view.window()->scale() : 3); }

class AlertButton : public Control {
public:
    AlertButton(std::shared_ptr<AlertAction> action, Font font) : action_(std::move(action)), font_(font)
    {
        // Copies the action's enabled state once. chooseAction checks the action's own flag again
        // before acting.
        setEnabled(action_->isEnabled());
    }

    const std::shared_ptr<AlertAction>& action() const { return action_; }

    void draw(QPainter& painter, const RenderContext&) const override
    {
        InterfaceStyle style = effectiveUserInterfaceStyle();
        if (isHighlighted())
            painter.fillRect(detail::toQt(bounds()), detail::toQt(pressedColor().resolved(style)));
        // Disabled buttons are drawn grey, and destructive ones red, ahead of the tint.
        Color ink = !isEnabled() ? Color::tertiaryLabel()
                    : action_->style() == AlertAction::Style::destructive ? Color::systemRed()
                                                                            : tintColor();
        TextStyle text{font_, ink, TextAlignment::center, 1, LineBreakMode::byTruncatingTail};
        detail::drawText(painter, action_->title(), bounds().insetBy(12, 0), text, style);
    }

    std::string typeName() const override { return "AlertButton"; }

protected:
    void sendTouchUpInside() override
    {
        // Keeps this button alive while the base class delivers the tap and the loop walks its
        // superviews.
        auto keepAlive = sharedControl();
        Control::sendTouchUpInside();
        // The first superview run by an AlertController gets the choice. If there is none, the tap
        // only reaches the control's own targets.
        for (View* v = superviewPointer(); v; v = v->superviewPointer()) {
            if (auto* controller = dynamic_cast<AlertController*>(v->viewController())) {
                controller->chooseAction(*action_);
                return;
            }
        }
    }

private:
    std::shared_ptr<AlertAction> action_;
    Font font_;
};

std::shared_ptr<View> separator(View& card, Rect frame)
{
    auto line = std::make_shared<View>(frame);
    line->setBackgroundColor(Color::separator());
    // Separators take no touches, so a tap on a hairline falls through to what lies beneath.
    line->setUserInteractionEnabled(false);
    card.addSubview(line);
    return line;
}

std::shared_ptr<Label> headerLabel(const std::string& text, Font font, Color color)
{
    auto label = std::make_shared<Label>(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::center);
    return label;
}

double placeLabel(View* label, double width, double top)
{
    if (!label)
        return top;
    // Expects a Label, since only header labels are passed here. The height is rounded up to whole
    // points and the label is inset by headerInset on the left.
    auto* l = static_cast<Label*>(label);
    Size size = measureText(l->text(), l->font(), width, 0);
    double height = std::ceil(size.height);
    label->setFrame({headerInset, top, width, height});
    return top + height;
}

} // namespace

// Holds the controller weakly, so the view never keeps its controller alive. weak_from_this needs
// the controller to be owned by a shared_ptr.
AlertView::AlertView(AlertController& controller) : controller_(controller.weak_from_this())
{
    build();
}

void AlertView::build()
{
    auto* controller = static_cast<AlertController*>(controller_.lock().get());
    if (!controller)
        return;
    bool sheet = controller->preferredStyle() == AlertController::Style::actionSheet;
    card_ = makeCard();
    addSubview(card_);
    auto title = controller->alertTitle();
    const auto& message = controller->message();
    Color headerColor = sheet ? Color::secondaryLabel() : Color::label();
    // A title or message that is missing or empty gets no label and takes no room.
    if (title && !title->empty())
        title_ = headerLabel(*title, Font::systemFont(sheet ? 13 : 17, FontWeight::semibold), headerColor);
    if (message && !message->empty())
        message_ = headerLabel(*message, Font::systemFont(13), headerColor);
    for (auto* label : {title_.get(), message_.get()}) {
        if (label)
            card_->addSubview(label->sharedView());
    }
    for (const auto& action : controller->actions()) {
        bool cancel = action->style() == AlertAction::Style::cancel;
        // Both the cancel action and the preferred action are drawn semibold.
        bool bold = cancel || action == controller->preferredAction();
        Font font = Font::systemFont(sheet ? 20 : 17, bold ? FontWeight::semibold : FontWeight::regular);
        auto button = std::make_shared<AlertButton>(action, font);
        // On a sheet, the cancel button stays out of buttons_ and the main card, and gets its own
        // card below.
        if (cancel && sheet) {
            cancelButton_ = button;
            continue;
        }
        buttons_.push_back(button);
        card_->addSubview(button);
    }
    // The cancel action of an alert comes last unless two actions share a row.
    std::stable_partition(buttons_.begin(), buttons_.end(), [](const auto& b) {
        return static_cast<AlertButton&>(*b).action()->style() != AlertAction::Style::cancel;
    });
    // Only a sheet with a cancel action gets this second card, which is opaque, unlike the main
    // card.
    if (cancelButton_) {
        cancelCard_ = makeCard();
        cancelCard_->setBackgroundColor(cancelCardColor());
        cancelCard_->addSubview(cancelButton_);
        addSubview(cancelCard_);
    }
}

std::shared_ptr<View> AlertView::makeCard() const
{
    auto card = std::make_shared<View>();
    card->setBackgroundColor(alertCardColor());
    card->setCornerRadius(alertCornerRadius);
    card->setClipsToBounds(true);
    return card;
}

View* AlertView::buttonFor(const AlertAction& action) const
{
    // Buttons are matched by the action's identity, not its title.
    if (cancelButton_ && static_cast<AlertButton&>(*cancelButton_).action().get() == &action)
        return cancelButton_.get();
    for (const auto& button : buttons_) {
        if (static_cast<AlertButton&>(*button).action().get() == &action)
            return button.get();
    }
    return nullptr;
}

void AlertView::layoutSubviews()
{
    View::layoutSubviews();
    auto* controller = static_cast<AlertController*>(controller_.lock().get());
    if (controller && controller->preferredStyle() == AlertController::Style::actionSheet)
        layoutSheet();
    else
        layoutAlert();
}

// Places the title and message below `top`, with 20 points of padding above and below on an alert
// and 14 on a sheet. There is a 2- or 3-point gap between title and message. For example, an alert
// title 22 points high over a 16-point message returns top + 80. With no labels it returns `top`
// unchanged, so the buttons start at the card's edge.
double AlertView::layoutHeader(View&, double width, double top, bool sheet)
{
    if (!title_ && !message_)
        return top;
    double labelWidth = width - 2 * headerInset;
    double y = top + (sheet ? 14 : 20);
    y = placeLabel(title_.get(), labelWidth, y);
    if (title_ && message_)
        y += sheet ? 3 : 2;
    y = placeLabel(message_.get(), labelWidth, y);
    return y + (sheet ? 14 : 20);
}

double AlertView::layoutButtons(View& card, const std::vector<std::shared_ptr<Control>>& buttons, double top,
                                double width, double rowHeight, bool sideBySide)
{
    double line = hairline(*this);
    // Exactly two buttons share a row, so any other count stacks them even if `sideBySide` is
    // true.
    if (sideBySide && buttons.size() == 2) {
        separator(card, {0, top, width, line});
        // The cancel action takes the left of a shared row.
        auto left = buttons[0], right = buttons[1];
        if (static_cast<AlertButton&>(*right).action()->style() == AlertAction::Style::cancel)
            std::swap(left, right);
        left->setFrame({0, top, width / 2, rowHeight});
        right->setFrame({width / 2, top, width / 2, rowHeight});
        // The vertical hairline is centred on the split between the two halves.
        separator(card, {width / 2 - line / 2, top, line, rowHeight});
        return top + rowHeight;
    }
    double y = top;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Each row gets a hairline above it, except the very first row of a card with no header.
        if (i > 0 || top > 0)
            separator(card, {0, y, width, line});
        buttons[i]->setFrame({0, y, width, rowHeight});
        y += rowHeight;
    }
    return y;
}

void AlertView::layoutAlert()
{
    // Separators are the only subviews that are neither labels nor controls. They are removed
    // because each layout pass adds new ones. The list is copied first because removal changes it.
    for (const auto& sub : std::vector(card_->subviews())) {
        if (!dynamic_cast<Label*>(sub.get()) && !dynamic_cast<Control*>(sub.get()))
            sub->removeFromSuperview();
    }
    double y = layoutHeader(*card_, alertWidth, 0, false);
    // Two buttons share a row only if each title fits half the card in semibold 17: 270 / 2 - 24 =
    // 111 points.
    bool sideBySide = buttons_.size() == 2;
    for (const auto& button : buttons_) {
        const auto& action = static_cast<AlertButton&>(*button).action();
        if (measureText(action->title(), Font::systemFont(17, FontWeight::semibold)).width > alertWidth / 2 - 24)
            sideBySide = false;
    }
    y = layoutButtons(*card_, buttons_, y, alertWidth, alertRowHeight, sideBySide);
    Rect area = bounds().inset(safeAreaInsets());
    // The card is centred in the safe area at whole-point coordinates, and it is exactly as tall
    // as its header and rows.
    card_->setFrame({std::round(area.midX() - alertWidth / 2), std::round(area.midY() - y / 2), alertWidth, y});
}

void AlertView::layoutSheet()
{
    for (View* card : {card_.get(), cancelCard_.get()}) {
        if (!card)
            continue;
        for (const auto& sub : std::vector(card->subviews())) {
            if (!dynamic_cast<Label*>(sub.get()) && !dynamic_cast<Control*>(sub.get()))
                sub->removeFromSuperview();
        }
    }
    Rect area = bounds().inset(safeAreaInsets());
    // For example, a 390-point-wide safe area gives a 374-point sheet, and wide screens stop at
    // 400.
    double width = std::min(area.width() - 2 * margin, sheetMaximumWidth);
    double x = std::round(area.midX() - width / 2);
    double bottom = area.maxY() - margin;
    if (cancelCard_) {
        cancelButton_->setFrame({0, 0, width, sheetRowHeight});
        cancelCard_->setFrame({x, bottom - sheetRowHeight, width, sheetRowHeight});
        // The cancel card sits at the bottom, and the main card ends `margin` points above it.
        bottom -= sheetRowHeight + margin;
    }
    double height = layoutHeader(*card_, width, 0, true);
    height = layoutButtons(*card_, buttons_, height, width, sheetRowHeight, false);
    // A sheet with no header and no buttons besides cancel hides its main card.
    card_->setHidden(height == 0);
    card_->setFrame({x, bottom - height, width, height});
}

void AlertView::touchesBegan(const TouchSet& touches, const Event*)
{
    Point point = touches.front()->locationIn(this);
    // Only the first touch counts. Whether it started outside both cards decides what its end
    // does, and where it ends does not matter.
    bool onCard = card_->frame().contains(point) || (cancelCard_ && cancelCard_->frame().contains(point));
    touchedOutside_ = !onCard;
}

void AlertView::touchesEnded(const TouchSet&, const Event*)
{
    bool tapped = touchedOutside_;
    touchedOutside_ = false;
    if (!tapped)
        return;
    // Does nothing if the controller is gone, and the controller itself ignores the tap for an
    // ordinary alert.
    if (auto* controller = static_cast<AlertController*>(controller_.lock().get()))
        controller->backgroundTapped();
}

} // namespace kit
