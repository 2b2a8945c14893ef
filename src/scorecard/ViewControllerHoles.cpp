/*
 * Handles the number of holes and the first hole number. Picking a count in the button's menu sets
 * selectedHoles, and applyHolesSelection then retitles the button, rebuilds the menu so the new
 * pick is checked, hides the unused columns, bounds the starting hole and queues a relabel. The
 * stepper takes its own path: holeNumberStepperChanged reads the value and validateStartingHole
 * syncs the stepper and queues updateHoleNumbers. layoutHoleColumns queues its work, so it runs
 * after the cells' texts are set, and animates the card to its new width.
 */
#include "src/scorecard/ViewController.h"

#include "kit/foundation/RunLoop.h"
#include "kit/ui/DeviceProfile.h"
#include "kit/ui/Menu.h"

#include <algorithm>
#include <cmath>

namespace tarvel {

namespace {

// Length of the animation that resizes the card when columns are shown or hidden.
constexpr double columnsDuration = 0.2;
const std::string thinSpace = "\u2009";

// In the palette form the number is padded with a thin space on each side, so 7 becomes thin
// space, "7", thin space.
std::string menuTitle(int holes, bool palette)
{
    std::string number = std::to_string(holes);
    return palette ? thinSpace + number + thinSpace : number;
}

} // namespace

void ViewController::buildHolesMenu()
{
    // From system version 17 the menu shows as a palette in ascending order; before that it is a
    // single-selection list with the largest count first.
    bool palette = kit::DeviceProfile::current().systemVersionAtLeast(17);
    std::vector<int> numbers;
    for (int holes = fewestHoles; holes <= mostHoles; ++holes)
        numbers.push_back(holes);
    if (!palette)
        std::reverse(numbers.begin(), numbers.end());

    // The actions hold only a weak reference, so once the controller is gone a tap does nothing.
    std::weak_ptr<ViewController> weakSelf = std::static_pointer_cast<ViewController>(sharedController());
    kit::Menu::Children actions;
    for (int holes : numbers) {
        auto action = kit::MenuAction::make(menuTitle(holes, palette), {}, [weakSelf, holes](kit::MenuAction&) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->selectedHoles = holes;
            self->applyHolesSelection();
        });
        // The current count is marked on. Because the marks are fixed when the menu is built,
        // every pick rebuilds the menu.
        action->state = holes == selectedHoles ? kit::MenuAction::State::on : kit::MenuAction::State::off;
        actions.push_back(action);
    }
    unsigned options = palette ? kit::Menu::displayAsPalette : kit::Menu::singleSelection;
    holesButton->setMenu(kit::Menu::make("", std::move(actions), options));
    holesButton->setNeedsLayout();
}

void ViewController::applyHolesSelection()
{
    int holes = selectedHoles;
    holesButton->setTitle(holesButtonTitle(holes));
    buildHolesMenu();
    layoutHoleColumns(holes);
    holeNumberStepper->setMaximumValue(largestFirstHole(holes));
    // A starting hole beyond the largest allowed for the new count is lowered to that largest
    // value, and the stepper is synced to it.
    if (startingHole > largestFirstHole(holes)) {
        startingHole = largestFirstHole(holes);
        validateStartingHole();
    }
    auto self = std::static_pointer_cast<ViewController>(sharedController());
    kit::MainQueue::async([self] { self->updateHoleNumbers(self->startingHole); });
}

void ViewController::holeNumberStepperChanged()
{
    // The stepper's value is rounded to the nearest whole hole number.
    startingHole = static_cast<int>(std::lround(holeNumberStepper->value()));
    validateStartingHole();
}

void ViewController::validateStartingHole()
{
    // The stepper's maximum and value are both set again from the current count and startingHole,
    // and a relabel is queued.
    holeNumberStepper->setMaximumValue(largestFirstHole(selectedHoles));
    holeNumberStepper->setValue(startingHole);
    auto self = std::static_pointer_cast<ViewController>(sharedController());
    kit::MainQueue::async([self] { self->updateHoleNumbers(self->startingHole); });
}

void ViewController::updateHoleNumbers(int wanted)
{
    int holes = selectedHoles;
    // Cell 0 is the label, so hole text k goes into cell k + 1; the loop stops at whichever of the
    // texts or the cells runs out first. The total cell's title also depends on the first hole
    // shown.
    int first = firstHoleShown(wanted, holes);
    auto cells = cellsOf(*holeRow);
    auto numbers = holeNumberTexts(first, holes);
    for (size_t hole = 0; hole < numbers.size() && hole + 1 < cells.size(); ++hole)
        cells[hole + 1]->setText(numbers[hole]);
    if (cells.size() > static_cast<size_t>(totalPosition))
        cells[static_cast<size_t>(totalPosition)]->setText(totalColumnTitle(first));
    layoutHoleColumns(holes);
}

// Queued on the main queue. In every row, positions 1 to mostHoles past the count are hidden. The
// card's width constraint is then replaced by one sized for the count, the layout is animated, and
// the title font is resized for the count.
void ViewController::layoutHoleColumns(int count)
{
    auto self = std::static_pointer_cast<ViewController>(sharedController());
    kit::MainQueue::async([self, count] {
        for (const auto& row : self->rows) {
            auto cells = self->cellsOf(*row);
            for (size_t position = 1; position <= mostHoles && position < cells.size(); ++position)
                cells[position]->setHidden(static_cast<int>(position) > count);
        }
        double width = CardLayout::cardWidth(self->fullCardWidth(), count);
        // The old width constraint is switched off before the new one is added, so two fixed
        // widths never conflict.
        self->scorecardWidthConstraint->setActive(false);
        self->scorecardWidthConstraint = self->scorecardView->widthAnchor().constraintEqualToConstant(width);
        self->scorecardWidthConstraint->setActive(true);
        auto root = self->view();
        kit::View::animate(columnsDuration, [root] { root->layoutIfNeeded(); });

        auto idiom = kit::DeviceProfile::current().idiom;
        kit::Font titleFont = kit::Font::boldSystemFont(CardLayout::titleFontSize(idiom, count));
        self->courseName->setFont(titleFont);
        self->appLabel->setFont(titleFont);
    });
}

} // namespace tarvel
