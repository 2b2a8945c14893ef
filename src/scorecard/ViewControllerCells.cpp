#include "src/scorecard/ViewController.h"

#include "kit/ui/DeviceProfile.h"
#include "src/ui/ColorAssets.h"

#include <algorithm>

namespace tarvel {

namespace {

constexpr size_t cellsPerRow = 11;
constexpr size_t totalPosition = 10;

double yardsFontSize() { return kit::DeviceProfile::current().idiom == kit::UserInterfaceIdiom::phone ? 12 : 14; }

} // namespace

void ViewController::buildScorecardRows(double labelWidth, double totalWidth)
{
    rows = {holeRow, yardsRow, parRow, scoreRow};
    const std::vector<const ScorecardList*> data{&holeArray, &yardsArray, &parArray, &scoreArray};
    // The card's width as the screen has laid it out by now.
    view()->layoutIfNeeded();
    double holeWidth = (scorecardView->bounds().width() - labelWidth - totalWidth) / 9;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t k = 0; k < cellsPerRow; ++k) {
            double width = k == 0 ? labelWidth : k == totalPosition ? totalWidth : holeWidth;
            rows[r]->addArrangedSubview(makeCell(r, k, *data[r], width));
        }
    }
    updateTotals();
    drawScoreMarkers(kit::Color::white());
    holeNumberStepper->setMaximumValue(std::max(19 - selectedHoles, 1));
    updateHoleNumbers(startingHole);
}

std::shared_ptr<kit::TextField> ViewController::makeCell(size_t row, size_t position, const ScorecardList& data,
                                                         double width)
{
    auto cell = kit::makeView<kit::TextField>();
    cell->setTintColor(ColorAssets::accentColor());
    cell->setBackgroundColor(kit::Color::clear());
    cell->setDelegate(std::static_pointer_cast<ViewController>(sharedController()));
    cell->setTextColor(kit::Color::white());
    cell->setKeyboardType(kit::KeyboardType::numberPad);
    cell->setClipsToBounds(true);
    cell->setContentHuggingPriority(kit::LayoutPriority::required, kit::LayoutAxis::horizontal);
    cell->setFont(universalFont);
    cell->setTextAlignment(kit::TextAlignment::center);
    cell->setTranslatesAutoresizingMaskIntoConstraints(false);
    bool isHole = position != 0 && position != totalPosition;
    if (position == 0) {
        cell->setText(columnLabels[row]);
        cell->setTextAlignment(kit::TextAlignment::left);
    } else if (position == totalPosition) {
        cell->setText("Out");
    } else {
        cell->setText(position - 1 < data.size() ? data[position - 1] : "");
    }
    if (position != 0 && rows[row] == yardsRow)
        cell->setFont(kit::Font::boldSystemFont(yardsFontSize()));
    cell->setUserInteractionEnabled(isHole && rows[row] != holeRow);
    cell->widthAnchor().constraintEqualToConstant(width)->setActive(true);
    return cell;
}

} // namespace tarvel
