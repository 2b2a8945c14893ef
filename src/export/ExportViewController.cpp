/*
 * Runs the resolution sheet. A card fills the bottom half of the screen, and its stack of rows,
 * one for each entry of exportResolutions, lets the user pick one. A full-screen button lies
 * beneath the card and closes the sheet. The chosen row's tag, which is its index in
 * exportResolutions, is stored in resolution. Export video hands that value to the delegate,
 * closes the sheet and, 0.7 s later, asks for a store review. Closing clears the backdrop over 0.1
 * s before dismissing.
 */
#include "src/export/ExportViewController.h"

#include "kit/foundation/RunLoop.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/services/StoreReviewController.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "src/export/Backdrop.h"
#include "src/export/ExportResolution.h"
#include "src/export/MainActionButton.h"
#include "src/ui/ColorAssets.h"
#include "src/ui/PressEffects.h"

namespace tarvel {

// The stack is made at construction, so it already exists when viewDidLoad fills it.
ExportViewController::ExportViewController() : resolutionStack(kit::makeView<kit::StackView>()) {}

void ExportViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::clear());
    auto self = sharedController();
    // The view starts clear, and the dimming begins only 0.3 s after loading and then fades in
    // over another 0.3 s.
    kit::MainQueue::asyncAfter(0.3, [self] { fadeInBackdrop(*self); });
    // Must come before addCard, because subviews added later lie above it; taps on the card then
    // reach the card and do not close the sheet.
    addBackdropButton();
    auto card = addCard();
    // title_ must exist before the stack's constraints below, which align to it.
    addTitleAndCancel(*card);

    auto& stack = *resolutionStack;
    stack.setAxis(kit::LayoutAxis::vertical);
    stack.setDistribution(kit::StackView::Distribution::fillEqually);
    stack.setSpacing(0);
    stack.setTranslatesAutoresizingMaskIntoConstraints(false);
    card->addSubview(resolutionStack);
    // Sharing the title's leading edge while centred in the card makes the stack 40 narrower than
    // the card; for a 390-wide card, the rows are 350 wide.
    kit::LayoutConstraint::activate({
        stack.leadingAnchor().constraintEqualTo(title_->leadingAnchor()),
        stack.centerXAnchor().constraintEqualTo(card->centerXAnchor()),
        stack.topAnchor().constraintEqualTo(title_->bottomAnchor(), 20),
    });
    // Only row 0, the 4K row, starts marked, with the cell colour and a visible checkmark; the
    // other rows start clear.
    for (size_t index = 0; index < exportResolutions.size(); ++index) {
        bool selected = index == 0;
        addResolutionRow(static_cast<int>(index), exportResolutions[index].title,
                         selected ? std::optional(ColorAssets::cellColor()) : std::optional(kit::Color::clear()),
                         selected);
    }
    addExportButton(*card);
}

// Under everything else, so that a tap anywhere outside the card closes the sheet.
void ExportViewController::addBackdropButton()
{
    auto backdrop = kit::makeView<kit::Button>();
    backdrop->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(backdrop);
    kit::LayoutConstraint::activate({
        backdrop->leadingAnchor().constraintEqualTo(view()->leadingAnchor()),
        backdrop->trailingAnchor().constraintEqualTo(view()->trailingAnchor()),
        backdrop->topAnchor().constraintEqualTo(view()->topAnchor()),
        backdrop->bottomAnchor().constraintEqualTo(view()->bottomAnchor()),
    });
    // A tap outside the card lands on this button and runs the same close as Cancel.
    backdrop->addTarget(this, &ExportViewController::dismissFunc, kit::ControlEvent::touchUpInside);
}

std::shared_ptr<kit::View> ExportViewController::addCard()
{
    auto card = kit::makeView<kit::View>();
    card->setBackgroundColor(kit::Color::systemGray6());
    card->setCornerRadius(20);
    card->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(card);
    // The card hangs from the bottom edge, half the view's height and bottomCardWidthFactor of its
    // width; in a 1000-high view it is 500 high.
    kit::LayoutConstraint::activate({
        card->centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
        card->widthAnchor().constraintEqualTo(view()->widthAnchor(), bottomCardWidthFactor()),
        card->bottomAnchor().constraintEqualTo(view()->bottomAnchor()),
        card->heightAnchor().constraintEqualTo(view()->heightAnchor(), 0.5),
    });
    return card;
}

void ExportViewController::addTitleAndCancel(kit::View& card)
{
    title_ = kit::makeView<kit::Label>();
    title_->setText("Resolution");
    title_->setTextAlignment(kit::TextAlignment::center);
    title_->setFont(kit::Font::systemFont(18, kit::FontWeight::semibold));
    title_->setTextColor(kit::Color::label());
    title_->setTranslatesAutoresizingMaskIntoConstraints(false);
    card.addSubview(title_);

    auto cancel = kit::makeView<kit::Button>();
    cancel->setTitle("Cancel");
    cancel->setTitleFont(kit::Font::systemFont(16, kit::FontWeight::medium));
    cancel->setTitleColor(ColorAssets::accentColor());
    cancel->addTarget(this, &ExportViewController::dismissFunc, kit::ControlEvent::touchUpInside);
    cancel->setTranslatesAutoresizingMaskIntoConstraints(false);
    card.addSubview(cancel);
    kit::LayoutConstraint::activate({
        title_->leadingAnchor().constraintEqualTo(card.leadingAnchor(), 20),
        title_->topAnchor().constraintEqualTo(card.topAnchor(), 20),
        cancel->trailingAnchor().constraintEqualTo(card.trailingAnchor(), -20),
        cancel->centerYAnchor().constraintEqualTo(title_->centerYAnchor()),
    });
}

void ExportViewController::addExportButton(kit::View& card)
{
    auto button = kit::makeView<kit::Button>();
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    card.addSubview(button);
    // The button is pinned 16 points above the safe area's bottom rather than the card's bottom,
    // and it spans 90 percent of the card's width.
    kit::LayoutConstraint::activate({
        button->heightAnchor().constraintEqualToConstant(64),
        button->centerXAnchor().constraintEqualTo(card.centerXAnchor()),
        button->bottomAnchor().constraintEqualTo(view()->safeAreaLayoutGuide().bottomAnchor(), -16),
        button->widthAnchor().constraintEqualTo(card.widthAnchor(), 0.9),
    });
    styleMainActionButton(*button, "Export video");
    button->addTarget(this, &ExportViewController::continueButtonTapped, kit::ControlEvent::touchUpInside);
}

void ExportViewController::addResolutionRow(int tag, const std::string& title, std::optional<kit::Color> background,
                                            bool selected)
{
    auto row = kit::makeView<kit::Button>();
    // The tag is the row's index in exportResolutions, which resolutionButtonTapped copies into
    // resolution.
    row->setTag(tag);
    row->setBackgroundColor(background);
    addShrinkEffect(*row);
    row->addTarget(this, &ExportViewController::resolutionButtonTapped, kit::ControlEvent::touchUpInside);
    row->setTranslatesAutoresizingMaskIntoConstraints(false);
    resolutionStack->addArrangedSubview(row);
    // With a spacing of 0, the four 50-point rows add up to 200 points.
    row->heightAnchor().constraintEqualToConstant(50)->setActive(true);
    row->setCornerRadius(10);

    auto label = kit::makeView<kit::Label>();
    label->setText(title);
    label->setTextAlignment(kit::TextAlignment::center);
    label->setFont(kit::Font::systemFont(16, kit::FontWeight::medium));
    label->setTextColor(kit::Color::label());
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    row->addSubview(label);

    auto checkmark = kit::makeView<kit::Button>();
    // The checkmark is found again later by checkmarkTag instead of being kept in a field. It
    // ignores touches, so taps reach the row beneath it.
    checkmark->setTag(checkmarkTag);
    checkmark->setImage(kit::symbolImage("checkmark", {12, kit::FontWeight::bold}));
    checkmark->setTintColor(kit::Color::label());
    checkmark->setUserInteractionEnabled(false);
    checkmark->setAlpha(selected ? 1 : 0);
    checkmark->setTranslatesAutoresizingMaskIntoConstraints(false);
    row->addSubview(checkmark);
    kit::LayoutConstraint::activate({
        label->leadingAnchor().constraintEqualTo(row->leadingAnchor(), 20),
        label->centerYAnchor().constraintEqualTo(row->centerYAnchor()),
        checkmark->trailingAnchor().constraintEqualTo(row->trailingAnchor(), -20),
        checkmark->centerYAnchor().constraintEqualTo(label->centerYAnchor()),
        checkmark->widthAnchor().constraintEqualToConstant(24),
        checkmark->heightAnchor().constraintEqualToConstant(24),
    });
}

void ExportViewController::resolutionButtonTapped(kit::Button& sender)
{
    // Every row is updated, not just the old and new choices. The tapped row gets the selected
    // state, the cell colour and a shown checkmark, and every other row is cleared.
    for (const auto& arranged : resolutionStack->arrangedSubviews()) {
        auto row = std::dynamic_pointer_cast<kit::Button>(arranged);
        if (!row)
            continue;
        bool chosen = row.get() == &sender;
        row->setSelected(chosen);
        // Only a button subview that carries checkmarkTag is faded; the row's label is left as it
        // is.
        for (const auto& subview : row->subviews())
            if (std::dynamic_pointer_cast<kit::Button>(subview) && subview->tag() == checkmarkTag)
                subview->setAlpha(chosen ? 1 : 0);
        row->setBackgroundColor(chosen ? ColorAssets::cellColor() : kit::Color::clear());
        // resolution takes the tapped row's tag, an index into exportResolutions;
        // renderSizeForResolution maps any index out of range to 1080p.
        if (chosen)
            resolution = row->tag();
    }
}

void ExportViewController::dismissFunc()
{
    auto self = sharedController();
    // The backdrop clears over 0.1 s, and the dismissal is queued for the same 0.1 s, so it starts
    // once the clearing ends.
    kit::View::animate(0.1, 0, kit::curveLinear, [self] { clearBackdrop(*self); });
    kit::MainQueue::asyncAfter(0.1, [self] { self->dismiss(true); });
}

void ExportViewController::continueButtonTapped()
{
    // The delegate is held weakly. If it is gone, no resolution is passed on, but the sheet still
    // closes.
    if (auto chosen = delegate.lock())
        chosen->exportResolutionChosen(resolution);
    dismissFunc();
    // The review request runs 0.7 s later, well after the 0.1 s close has started. The captured
    // pointer keeps the controller alive until then.
    auto self = std::static_pointer_cast<ExportViewController>(sharedController());
    kit::MainQueue::asyncAfter(0.7, [self] { self->askForReview(); });
}

void ExportViewController::askForReview()
{
    auto* window = view()->window();
    // If by then the view is not in a window with a scene, no review is requested.
    if (!window || !window->windowScene())
        return;
    kit::StoreReviewController::requestReview(*window->windowScene());
}

} // namespace tarvel
