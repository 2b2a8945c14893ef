/*
 * Fills the card's four row stacks with one text field per position, then brings the card up to
 * date. buildScorecardRows lays the screen out first so the card's width is known, sizes each
 * column from it, and asks makeCell for every cell. Only after all cells exist does it refresh
 * totals, draw the white score markers, bound the starting-hole stepper and relabel the hole
 * numbers, since each of those reads the cells it has just built.
 */
#include "src/scorecard/ViewController.h"

#include "kit/ui/DeviceProfile.h"
#include "src/ui/ColorAssets.h"

namespace tarvel {

void ViewController::buildScorecardRows(double labelWidth, double totalWidth)
{
    // The order hole, yards, par, score matches CardRow, so index r converts to the row type here,
    // and cardCellOf converts a row's index back the same way.
    rows = {holeRow, yardsRow, parRow, scoreRow};
    const std::vector<const ScorecardList*> data{&holeArray, &yardsArray, &parArray, &scoreArray};
    // The card's width as the screen has laid it out by now.
    view()->layoutIfNeeded();
    double holeWidth = CardLayout::holeColumnWidth(scorecardView->bounds().width(), labelWidth, totalWidth);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Positions run from labelPosition to cellsPerRow - 1; the label and total positions take
        // their own widths and every position between them takes the shared hole width.
        for (int k = labelPosition; k < static_cast<int>(cellsPerRow); ++k) {
            double width = k == labelPosition ? labelWidth : k == totalPosition ? totalWidth : holeWidth;
            rows[r]->addArrangedSubview(makeCell(static_cast<CardRow>(r), k, *data[r], width));
        }
    }
    updateTotals();
    drawScoreMarkers(kit::Color::white());
    holeNumberStepper->setMaximumValue(largestFirstHole(selectedHoles));
    updateHoleNumbers(startingHole);
}

std::shared_ptr<kit::TextField> ViewController::makeCell(CardRow row, int position, const ScorecardList& data,
                                                         double width)
{
    auto cell = kit::makeView<kit::TextField>();
    cell->setTintColor(ColorAssets::accentColor());
    cell->setBackgroundColor(kit::Color::clear());
    // Every cell reports to this controller, so its editing callbacks handle the card's cells.
    cell->setDelegate(std::static_pointer_cast<ViewController>(sharedController()));
    cell->setTextColor(kit::Color::white());
    cell->setKeyboardType(kit::KeyboardType::numberPad);
    cell->setClipsToBounds(true);
    cell->setContentHuggingPriority(kit::LayoutPriority::required, kit::LayoutAxis::horizontal);
    cell->setFont(universalFont);
    cell->setTextAlignment(kit::TextAlignment::center);
    cell->setTranslatesAutoresizingMaskIntoConstraints(false);
    if (position == labelPosition) {
        cell->setText(columnLabels[static_cast<size_t>(row)]);
        cell->setTextAlignment(kit::TextAlignment::left);
    } else if (position == totalPosition) {
        cell->setText(outTitle);
    } else {
        // Position 1 shows entry 0 of the list, position 2 entry 1, and so on; a position past the
        // list's end gets an empty cell.
        auto entry = static_cast<size_t>(position - 1);
        cell->setText(entry < data.size() ? data[entry] : "");
    }
    if (position != labelPosition && row == CardRow::yards)
        cell->setFont(kit::Font::boldSystemFont(CardLayout::yardsFontSize(kit::DeviceProfile::current().idiom)));
    // takesTouches decides per row and position which cells accept taps and so can be edited.
    cell->setUserInteractionEnabled(takesTouches(row, position));
    cell->widthAnchor().constraintEqualToConstant(width)->setActive(true);
    return cell;
}

} // namespace tarvel
