#pragma once

#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// A button of an alert: its title, its style (a cancel action is bold and comes last, a destructive one
// is red) and the handler that runs once the alert has gone.
class AlertAction : public std::enable_shared_from_this<AlertAction> {
public:
    enum class Style { defaultStyle, cancel, destructive };
    using Handler = std::function<void(AlertAction& action)>;

    static std::shared_ptr<AlertAction> make(std::string title, Style style = Style::defaultStyle, Handler handler = {});

    const std::string& title() const { return title_; }
    Style style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    const Handler& handler() const { return handler_; }

private:
    std::string title_;
    Style style_ = Style::defaultStyle;
    bool enabled_ = true;
    Handler handler_;
};

// The platform's alert: a title, a message and actions, shown as a card in the middle of the screen
// (alert) or along its bottom (action sheet). Choosing an action dismisses the alert, then runs the
// action's handler. A tap outside an action sheet chooses its cancel action.
class AlertController : public ViewController {
public:
    enum class Style { actionSheet, alert };

    static std::shared_ptr<AlertController> make(std::optional<std::string> title, std::optional<std::string> message,
                                                 Style preferredStyle);

    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    std::optional<std::string> alertTitle() const;
    Style preferredStyle() const { return style_; }

    // At most one action may be a cancel action.
    void addAction(std::shared_ptr<AlertAction> action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    const std::shared_ptr<AlertAction>& preferredAction() const { return preferredAction_; }
    void setPreferredAction(std::shared_ptr<AlertAction> action);

    // The button that shows the action, once the alert is on screen.
    View* viewForAction(const std::string& title) const;
    // What a tap on the action's button does.
    void chooseAction(AlertAction& action);
    // What a tap outside an action sheet does.
    void backgroundTapped();

    // The tint of every alert's buttons (the platform's appearance setting for views inside alerts).
    static void setAppearanceTintColor(std::optional<Color> color);

    void loadView() override;

private:
    std::optional<std::string> message_;
    Style style_ = Style::alert;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::shared_ptr<AlertAction> preferredAction_;
    bool hasTitle_ = false;
    bool choosing_ = false;
};

} // namespace kit
