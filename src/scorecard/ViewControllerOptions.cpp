/*
 * Builds the option panel under the card: a rounded vertical stack of equal rows for the holes
 * menu, the yards switch, the holes switch and a stepper row for hole numbers that starts hidden.
 * The panel's height constraint switches between the heights for three and four rows as the
 * stepper row is shown or hidden. The same file moves the Continue button's bottom constraint
 * above the keyboard and back again. It also handles the switches: Show Yards hides its row with
 * an animation, while Show Holes hides the hole row at once and fades the hole-numbers row in or
 * out.
 */
#include "src/scorecard/ViewController.h"

#include "kit/foundation/RunLoop.h"
#include "kit/graphics/AssetCatalog.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Screen.h"
#include "src/ui/PressEffects.h"

#include <any>

namespace tarvel {

namespace {

constexpr double switchDuration = 0.2;
constexpr double holeNumbersShowDuration = 0.25;

} // namespace

// Padding surrounds the number, so 9 becomes three spaces, "9", five spaces.
std::string ViewController::holesButtonTitle(int holes) { return "   " + std::to_string(holes) + "     "; }

void ViewController::addOptionPanel()
{
    auto& panel = *customizeStack;
    // The gap between rows lets the grey panel background show through as separator lines.
    panel.setSpacing(OptionPanel::separatorWidth);
    panel.setDistribution(kit::StackView::Distribution::fillEqually);
    panel.setAxis(kit::LayoutAxis::vertical);
    panel.setBackgroundColor(kit::Color::systemGray4());
    panel.setCornerRadius(OptionPanel::cornerRadius);
    panel.setClipsToBounds(true);
    panel.setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(customizeStack);

    // The panel starts at the height of the rows without the hole-numbers row, which is hidden at
    // first.
    customizeStackHeightConstraint =
        panel.heightAnchor().constraintEqualToConstant(settingsRowHeight * OptionPanel::rowsWithoutHoleNumbers);
    // Where the panel rests above the resting button. When the keyboard lifts the button the panel stays
    // there, under the keyboard, instead of rising over the card being edited.
    auto resting = panel.bottomAnchor().constraintEqualTo(
        view()->safeAreaLayoutGuide().bottomAnchor(),
        -ContinueButton::bottomMargin - ContinueButton::height - OptionPanel::gapAboveButton);
    // The required constraint below keeps the panel's bottom at least gapAboveButton above the
    // button's top. At rest it matches this constraint, which is only defaultHigh, so the required
    // one wins if the two ever disagree.
    resting->setPriority(kit::LayoutPriority::defaultHigh);
    kit::LayoutConstraint::activate({
        customizeStackHeightConstraint,
        panel.centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
        panel.widthAnchor().constraintEqualTo(view()->widthAnchor(), layoutFactor()),
        panel.bottomAnchor().constraintGreaterThanOrEqualTo(continueButton->topAnchor(), -OptionPanel::gapAboveButton),
        resting,
    });

    // The button's size, title and menu are set before it is placed in its row.
    setUpHolesButton();
    panel.addArrangedSubview(makeOptionRow("Number of Holes", holesButton));
    // Each control's value change triggers its toggle handler.
    yardsSwitch->addTarget(this, &ViewController::toggleYardsRow, kit::ControlEvent::valueChanged);
    panel.addArrangedSubview(makeOptionRow("Show Yards", yardsSwitch));
    holeSwitch->addTarget(this, &ViewController::toggleHolesRow, kit::ControlEvent::valueChanged);
    panel.addArrangedSubview(makeOptionRow("Show Holes", holeSwitch));

    // The starting hole can step by 1 from 1 up to the largest first hole allowed for the selected
    // count.
    holeNumberStepper->setMinimumValue(1);
    holeNumberStepper->setMaximumValue(largestFirstHole(selectedHoles));
    holeNumberStepper->setStepValue(1);
    holeNumberStepper->setValue(startingHole);
    holeNumberStepper->addTarget(this, &ViewController::holeNumberStepperChanged, kit::ControlEvent::valueChanged);
    holeNumbersView = makeOptionRow("Hole Numbers", holeNumberStepper);
    panel.addArrangedSubview(holeNumbersView);
    // Hidden and transparent until Show Holes is turned on; showHoleNumbersOption fades it in from
    // alpha 0.
    holeNumbersView->setHidden(true);
    holeNumbersView->setAlpha(0);
}

// A row of the panel: its text at the left, its control at the right.
std::shared_ptr<kit::View> ViewController::makeOptionRow(const std::string& text,
                                                         const std::shared_ptr<kit::View>& control)
{
    auto row = kit::makeView<kit::View>();
    row->setBackgroundColor(kit::AssetCatalog::color("cellColor"));
    row->setTranslatesAutoresizingMaskIntoConstraints(false);

    auto label = kit::makeView<kit::Label>(text);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    row->addSubview(label);
    control->setTranslatesAutoresizingMaskIntoConstraints(false);
    row->addSubview(control);

    // The panel's half-point separators come out of its height, so the rows give way a little.
    auto height = row->heightAnchor().constraintEqualToConstant(settingsRowHeight);
    // The height is just below required, so the panel's own fixed height and the separator spacing
    // win over the rows' exact height.
    height->setPriority(kit::LayoutPriority::required - 1);
    kit::LayoutConstraint::activate({
        height,
        label->leadingAnchor().constraintEqualTo(row->leadingAnchor(), OptionPanel::rowInset),
        label->centerYAnchor().constraintEqualTo(row->centerYAnchor()),
        control->trailingAnchor().constraintEqualTo(row->trailingAnchor(), -OptionPanel::rowInset),
        control->centerYAnchor().constraintEqualTo(row->centerYAnchor()),
    });
    return row;
}

void ViewController::setUpHolesButton()
{
    auto& button = *holesButton;
    button.setTranslatesAutoresizingMaskIntoConstraints(false);
    kit::LayoutConstraint::activate({
        button.widthAnchor().constraintEqualToConstant(OptionPanel::holesButtonWidth),
        button.heightAnchor().constraintEqualToConstant(OptionPanel::holesButtonHeight),
    });
    button.setBackgroundColor(kit::Color::systemGray6());
    button.setTitle(holesButtonTitle(selectedHoles));
    button.setTitleColor(kit::Color::systemGray());
    button.setTintColor(kit::Color::systemGray());
    button.setTitleFont(kit::Font::systemFont(16));
    kit::SymbolConfiguration chevron{11, kit::FontWeight::regular};
    button.setImage(kit::symbolImage("chevron.up.chevron.down", chevron, kit::Screen::main().scale()));
    button.setSemanticContentAttribute(kit::SemanticContentAttribute::forceRightToLeft);
    // forceRightToLeft puts the chevron after the title, and the inset nudges it relative to the
    // text.
    button.setImageEdgeInsets({1, -10, 0, 0});
    button.setContentHorizontalAlignment(kit::ContentHorizontalAlignment::left);
    addShrinkEffect(button);
    std::weak_ptr<kit::Button> weakButton = holesButton;
    // The corner radius is queued until after layout, so the height is real; half of it rounds the
    // button's ends. The weak pointer skips the work if the button is gone by then.
    kit::MainQueue::async([weakButton] {
        if (auto shown = weakButton.lock()) {
            shown->layoutIfNeeded();
            shown->setCornerRadius(shown->bounds().height() / 2);
        }
    });
    button.setShowsMenuAsPrimaryAction(true);
    // The menu opens on a plain tap, because it is the button's primary action.
    buildHolesMenu();
}

void ViewController::keyboardWillShow(const kit::Notification& notification)
{
    // A notification without the end frame, or whose value is not a Rect, leaves the button where
    // it is.
    auto found = notification.userInfo.find(kit::Keyboard::frameEndUserInfoKey);
    if (found == notification.userInfo.end())
        return;
    const auto* keyboardFrame = std::any_cast<kit::Rect>(&found->second);
    if (!keyboardFrame)
        return;
    double height = keyboardFrame->height();
    auto root = view();
    auto bottom = continueButtonBottom;
    kit::View::animate(switchDuration, [root, bottom, height] {
        // With a bottom margin of 20, a keyboard 300 points tall and an overlap of 10, the
        // constant becomes -20 - 300 + 10 = -310.
        bottom->setConstant(-ContinueButton::bottomMargin - height + ContinueButton::keyboardOverlap);
        root->layoutIfNeeded();
    });
}

void ViewController::keyboardWillHide(const kit::Notification&)
{
    auto root = view();
    auto bottom = continueButtonBottom;
    kit::View::animate(switchDuration, [root, bottom] {
        // Returns the button to its resting margin above the safe area.
        bottom->setConstant(-ContinueButton::bottomMargin);
        root->layoutIfNeeded();
    });
}

void ViewController::toggleYardsRow()
{
    auto root = view();
    auto row = yardsRow;
    // The yards row is hidden whenever the switch is off, animated over switchDuration.
    bool hidden = !yardsSwitch->isOn();
    kit::View::animate(switchDuration, [root, row, hidden] {
        row->setHidden(hidden);
        root->layoutIfNeeded();
    });
}

void ViewController::toggleHolesRow()
{
    // The hole row changes without animation; only the hole-numbers option row fades.
    holeRow->setHidden(!holeSwitch->isOn());
    if (holeSwitch->isOn())
        showHoleNumbersOption();
    else
        hideHoleNumbersOption();
}

void ViewController::showHoleNumbersOption()
{
    // The row starts transparent and raised by holeNumbersSlide, the panel grows to the four-row
    // height, then the row fades in, slides down and the layout follows together.
    holeNumbersView->setHidden(false);
    holeNumbersView->setAlpha(0);
    holeNumbersView->setTransform(kit::AffineTransform::translation(0, -OptionPanel::holeNumbersSlide));
    customizeStackHeightConstraint->setConstant(settingsRowHeight * OptionPanel::rowsWithHoleNumbers);
    auto root = view();
    auto option = holeNumbersView;
    kit::View::animate(holeNumbersShowDuration, [root, option] {
        option->setAlpha(1);
        option->setTransform(kit::AffineTransform::identity());
        root->layoutIfNeeded();
    });
}

void ViewController::hideHoleNumbersOption()
{
    auto root = view();
    auto option = holeNumbersView;
    auto height = customizeStackHeightConstraint;
    auto toggle = holeSwitch;
    double threeRows = settingsRowHeight * OptionPanel::rowsWithoutHoleNumbers;
    // The row fades out first; the completion then hides it, shrinks the panel to three rows and
    // animates that change separately.
    kit::View::animate(
        switchDuration,
        [root, option] {
            option->setAlpha(0);
            root->layoutIfNeeded();
        },
        // Switched on again while fading, the row is back and must stay.
        [root, option, height, toggle, threeRows](bool) {
            if (toggle->isOn())
                return;
            option->setHidden(true);
            height->setConstant(threeRows);
            kit::View::animate(switchDuration, [root] { root->layoutIfNeeded(); });
        });
}

} // namespace tarvel
