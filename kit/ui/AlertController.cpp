/*
 * Implements alerts and action sheets as view controllers whose view is built from their title,
 * message and actions. An alert is made with make(), and actions are added before its view loads,
 * because loadView builds the AlertView from the controller's state at that moment. A tap on a
 * button, or on the background of an action sheet, ends in chooseAction. That call dismisses the
 * controller and then runs the handler, and it does so at most once.
 */
#include "kit/ui/AlertController.h"

#include "kit/foundation/Assert.h"
#include "kit/ui/AlertView.h"

#include <algorithm>

namespace kit {

namespace {

// A single tint shared by every alert, read each time a view is loaded, so a change affects only
// alerts loaded afterwards.
std::optional<Color>& appearanceTint()
{
    static std::optional<Color> tint;
    return tint;
}

} // namespace

std::shared_ptr<AlertAction> AlertAction::make(std::string title, Style style, Handler handler)
{
    auto action = std::make_shared<AlertAction>();
    action->title_ = std::move(title);
    action->style_ = style;
    action->handler_ = std::move(handler);
    return action;
}

std::shared_ptr<AlertController> AlertController::make(std::optional<std::string> title,
                                                       std::optional<std::string> message, Style preferredStyle)
{
    auto alert = std::make_shared<AlertController>();
    // Records whether a title was given at all, so that alertTitle can tell no title from an empty
    // one.
    alert->hasTitle_ = title.has_value();
    alert->setTitle(title.value_or(""));
    alert->message_ = std::move(message);
    alert->style_ = preferredStyle;
    alert->modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    alert->modalTransitionStyle = ModalTransitionStyle::crossDissolve;
    return alert;
}

void AlertController::setAppearanceTintColor(std::optional<Color> color) { appearanceTint() = color; }

std::optional<std::string> AlertController::alertTitle() const
{
    if (!hasTitle_)
        return std::nullopt;
    return title();
}

void AlertController::setMessage(std::optional<std::string> message) { message_ = std::move(message); }

void AlertController::addAction(std::shared_ptr<AlertAction> action)
{
    if (!action)
        return;
    bool cancel = action->style() == AlertAction::Style::cancel;
    // Rejects a second cancel action, whichever comes first.
    KIT_ASSERT(!cancel || std::none_of(actions_.begin(), actions_.end(),
                                       [](const auto& a) { return a->style() == AlertAction::Style::cancel; }),
               "an alert can have only one cancel action");
    actions_.push_back(std::move(action));
}

void AlertController::setPreferredAction(std::shared_ptr<AlertAction> action) { preferredAction_ = std::move(action); }

void AlertController::loadView()
{
    auto view = std::make_shared<AlertView>(*this);
    // When no tint has been set, the view keeps whatever tint it would otherwise have.
    if (appearanceTint())
        view->setTintColor(appearanceTint());
    setView(view);
}

View* AlertController::viewForAction(const std::string& title) const
{
    // Returns null before the view is loaded or while it is off screen. The first action with a
    // matching title wins.
    auto* view = dynamic_cast<AlertView*>(viewIfLoaded().get());
    if (!view || !view->window())
        return nullptr;
    for (const auto& action : actions_) {
        if (action->title() == title)
            return view->buttonFor(*action);
    }
    return nullptr;
}

// One choice per alert: the alert goes first, the handler runs when it has gone.
void AlertController::chooseAction(AlertAction& action)
{
    if (choosing_ || !action.isEnabled())
        return;
    choosing_ = true;
    // Holds the action until the dismissal completes, so its handler can still run. This needs the
    // action to be owned by a shared_ptr, as make() does.
    auto chosen = action.shared_from_this();
    dismiss(true, [chosen] {
        if (chosen->handler())
            chosen->handler()(*chosen);
    });
}

void AlertController::backgroundTapped()
{
    // An ordinary alert ignores background taps, and an action sheet without a cancel action does
    // too.
    if (style_ != Style::actionSheet)
        return;
    for (const auto& action : actions_) {
        if (action->style() == AlertAction::Style::cancel) {
            chooseAction(*action);
            return;
        }
    }
}

} // namespace kit
