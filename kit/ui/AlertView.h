#pragma once

#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace kit {

class AlertAction;
class AlertController;
class Control;

// What an alert controller shows over the whole window: the card of an alert in the middle, or the cards
// of an action sheet (the actions, and the cancel action on its own) along the bottom.
class AlertView : public View {
public:
    explicit AlertView(AlertController& controller);

    View* buttonFor(const AlertAction& action) const;

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet&, const Event*) override {}
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet&, const Event*) override { touchedOutside_ = false; }
    std::string typeName() const override { return "AlertView"; }

private:
    void build();
    void layoutAlert();
    void layoutSheet();
    double layoutHeader(View& card, double width, double top, bool sheet);
    double layoutButtons(View& card, const std::vector<std::shared_ptr<Control>>& buttons, double top, double width,
                         double rowHeight, bool sideBySide);
    std::shared_ptr<View> makeCard() const;

    std::weak_ptr<Responder> controller_;
    std::shared_ptr<View> card_;
    std::shared_ptr<View> cancelCard_;
    std::shared_ptr<View> title_;
    std::shared_ptr<View> message_;
    std::vector<std::shared_ptr<Control>> buttons_;
    std::shared_ptr<Control> cancelButton_;
    bool touchedOutside_ = false;
};

} // namespace kit
