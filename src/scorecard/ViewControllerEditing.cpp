/*
 * Handles edits to the card's cells. A text field is mapped back to its row and position by
 * finding the row stack it sits in. While typing, the length is capped per row and the focus moves
 * on once the cap is reached. On end of editing the entry is written into its list and into the
 * stored defaults, then totals and score markers are redone. Select-all, moving focus and totals
 * are queued on the main queue, so they run after the text-field callback that asked for them has
 * returned. Markers are tagged outline views placed over a score cell.
 */
#include "src/scorecard/ViewController.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "src/ui/DefaultsKeys.h"

#include <algorithm>

namespace tarvel {

namespace {

// The outline is a clear square of the given side, centred in the cell by constraints; a corner
// radius of half the side makes it a circle. The tag lets isScoreMarker and removeMarkers find it
// later.
void addMarker(kit::View& cell, double side, double cornerRadius, kit::Color color, int tag)
{
    auto marker = kit::makeView<kit::View>();
    marker->setTag(tag);
    marker->setBackgroundColor(kit::Color::clear());
    // Taps pass through the outline to the cell underneath.
    marker->setUserInteractionEnabled(false);
    marker->setCornerRadius(cornerRadius);
    marker->setBorderWidth(CardLayout::markerBorderWidth);
    marker->setBorderColor(color);
    marker->setTranslatesAutoresizingMaskIntoConstraints(false);
    cell.addSubview(marker);
    kit::LayoutConstraint::activate({
        marker->centerXAnchor().constraintEqualTo(cell.centerXAnchor()),
        marker->centerYAnchor().constraintEqualTo(cell.centerYAnchor()),
        marker->widthAnchor().constraintEqualToConstant(side),
        marker->heightAnchor().constraintEqualToConstant(side),
    });
}

void removeMarkers(kit::View& cell)
{
    // Removes every marker-tagged subview, so that redrawing a cell replaces its outlines instead
    // of stacking new ones.
    auto subviews = cell.subviews();
    for (const auto& subview : subviews) {
        if (ViewController::isScoreMarker(*subview))
            subview->removeFromSuperview();
    }
}

// One outer outline, plus an inner one for double markers. For circles each outline gets a radius
// of half its own side; squares get no rounding.
void addMarkers(kit::View& cell, ScoreMarker marker, kit::Color color)
{
    if (marker == ScoreMarker::none)
        return;
    bool circle = isCircle(marker);
    double outer = CardLayout::outerMarkerSide;
    double inner = CardLayout::innerMarkerSide;
    addMarker(cell, outer, circle ? outer / 2 : 0, color, ViewController::outerMarkerTag);
    if (isDouble(marker))
        addMarker(cell, inner, circle ? inner / 2 : 0, color, ViewController::innerMarkerTag);
}

} // namespace

// Keeps only the text fields, in arranged order, so index 0 is the label cell and the index equals
// the cell's position.
std::vector<std::shared_ptr<kit::TextField>> ViewController::cellsOf(const kit::StackView& row) const
{
    std::vector<std::shared_ptr<kit::TextField>> cells;
    for (const auto& view : row.arrangedSubviews()) {
        if (auto cell = std::dynamic_pointer_cast<kit::TextField>(view))
            cells.push_back(std::move(cell));
    }
    return cells;
}

// The score row is returned both from its own case and for any value the switch does not match.
const std::shared_ptr<kit::StackView>& ViewController::rowView(CardRow row) const
{
    switch (row) {
    case CardRow::hole:
        return holeRow;
    case CardRow::yards:
        return yardsRow;
    case CardRow::par:
        return parRow;
    case CardRow::score:
        break;
    }
    return scoreRow;
}

// Only a field whose direct superview is one of the rows counts; the course name and any other
// field give nothing. The row index is the entry's offset within rows, which is in CardRow order.
std::optional<CardCell> ViewController::cardCellOf(const kit::TextField& textField) const
{
    for (const auto& row : rows) {
        if (row.get() != textField.superviewPointer())
            continue;
        auto cells = cellsOf(*row);
        auto at = std::find_if(cells.begin(), cells.end(), [&](const auto& cell) { return cell.get() == &textField; });
        auto index = static_cast<size_t>(&row - rows.data());
        return CardCell{static_cast<CardRow>(index), static_cast<int>(at - cells.begin())};
    }
    return std::nullopt;
}

// Gives null for a position past the row's last cell.
std::shared_ptr<kit::TextField> ViewController::cellAt(CardCell cell) const
{
    auto cells = cellsOf(*rowView(cell.row));
    auto position = static_cast<size_t>(cell.position);
    return position < cells.size() ? cells[position] : nullptr;
}

void ViewController::textFieldDidBeginEditing(kit::TextField& textField)
{
    auto field = std::static_pointer_cast<kit::TextField>(textField.sharedView());
    // Selection is queued so it happens after editing has begun; the captured pointer keeps the
    // field alive until then.
    kit::MainQueue::async([field] { field->selectAll(); });
}

bool ViewController::textFieldShouldChangeCharactersIn(kit::TextField& textField, kit::TextRange range,
                                                     const std::string& replacement)
{
    // The course name takes any text without a length cap.
    if (&textField == courseName.get())
        return true;
    // The text the field would hold after the change; a change that cannot be applied is refused.
    auto result = kit::replacingCharacters(textField.text(), range, replacement);
    if (!result)
        return false;
    auto cell = cardCellOf(textField);
    // A field outside the rows uses the score row's limit.
    size_t limit = digitLimit(cell ? cell->row : CardRow::score);
    size_t length = kit::characterCount(*result);
    // Reaching the limit exactly accepts the change and queues the move to the next cell. With a
    // limit of 2, typing a digit into a cell holding one digit gives length 2, so the change is
    // kept and the focus moves on afterwards.
    if (length == limit) {
        auto self = std::static_pointer_cast<ViewController>(sharedController());
        auto field = std::static_pointer_cast<kit::TextField>(textField.sharedView());
        kit::MainQueue::async([self, field] { self->advanceToNextCell(*field); });
    }
    // Any text longer than the limit is refused.
    return length <= limit;
}

// Yards of holes 1 to n, then par of holes 1 to n, then score of holes 1 to n; after the last score the
// focus stays.
void ViewController::advanceToNextCell(kit::TextField& textField)
{
    // cellAfter walks the card for the selected number of holes; when it yields nothing, or the
    // cell is missing, the focus stays where it is.
    auto cell = cardCellOf(textField);
    auto next = cell ? cellAfter(*cell, selectedHoles) : std::nullopt;
    if (auto field = next ? cellAt(*next) : nullptr)
        field->becomeFirstResponder();
}

bool ViewController::textFieldShouldReturn(kit::TextField&)
{
    // Return on any field, the course name included, jumps to the first par cell, just right of
    // the label.
    if (auto firstPar = cellAt({CardRow::par, labelPosition + 1}))
        firstPar->becomeFirstResponder();
    return true;
}

void ViewController::textFieldDidEndEditing(kit::TextField& textField)
{
    auto cell = cardCellOf(textField);
    if (!cell)
        return;
    // Position 1 maps to entry 0. The label cell gives -1 and is ignored, as is any position
    // beyond the yards list; the chosen list's own size is checked again below.
    long entry = static_cast<long>(cell->position) - 1;
    if (entry < 0 || entry >= static_cast<long>(yardsArray.size()))
        return;

    ScorecardList* list = nullptr;
    const char* key = nullptr;
    bool redrawMarkers = true;
    // Hole numbers are derived from the starting hole and are never written back.
    switch (cell->row) {
    case CardRow::par:
        list = &parArray, key = DefaultsKeys::parArray;
        break;
    case CardRow::score:
        list = &scoreArray, key = DefaultsKeys::scoreArray;
        break;
    case CardRow::yards:
        list = &yardsArray, key = DefaultsKeys::yardsArray, redrawMarkers = false;
        break;
    case CardRow::hole:
        return;
    }
    if (static_cast<size_t>(entry) >= list->size())
        return;
    (*list)[static_cast<size_t>(entry)] = textField.text();
    // Only the edited entry is written into the stored list, so that one of another length loses nothing.
    storeEditedEntry(key, static_cast<size_t>(entry), textField.text(), *list);
    // Totals are recomputed for every stored row, but markers only for par and score, since yards
    // do not affect them.
    updateTotals();
    if (redrawMarkers)
        drawScoreMarkers(kit::Color::white());
}

void ViewController::updateTotals()
{
    // Only queues the work; continueButtonTapped calls refreshTotals directly because it needs the
    // totals at once.
    auto self = std::static_pointer_cast<ViewController>(sharedController());
    kit::MainQueue::async([self] { self->refreshTotals(); });
}

void ViewController::refreshTotals()
{
    // Each sum goes into the last text field of its row, which is the total column; a row with no
    // cells is skipped.
    std::int64_t yards = sumOfHoles(yardsArray);
    std::int64_t pars = sumOfHoles(parArray);
    std::int64_t scores = sumOfHoles(scoreArray);
    kit::console::print("Yard Sum: " + std::to_string(yards) + ", Par Sum: " + std::to_string(pars) +
                        ", Score Sum: " + std::to_string(scores));
    auto setTotal = [&](const kit::StackView& row, const char* name, std::int64_t sum) {
        kit::console::print(std::string("Updating ") + name + " with sum: " + std::to_string(sum));
        auto cells = cellsOf(row);
        if (!cells.empty())
            cells.back()->setText(std::to_string(sum));
    };
    setTotal(*yardsRow, "yardsOutTextField", yards);
    setTotal(*parRow, "parsOutTextField", pars);
    setTotal(*scoreRow, "scoresOutTextField", scores);
}

void ViewController::drawScoreMarkers(kit::Color color)
{
    // Removing the label cell makes cells[i] the cell of hole i + 1, which matches index i in
    // parArray.
    auto cells = cellsOf(*scoreRow);
    if (!cells.empty())
        cells.erase(cells.begin());
    // A negative hole count counts as zero, and the count is capped by the cells present. With 6
    // holes and 10 cells, only the first 6 cells are marked.
    size_t holes = std::min(static_cast<size_t>(std::max(selectedHoles, 0)), cells.size());
    for (size_t i = 0; i < holes; ++i) {
        auto marker = scoreMarkerOfHole(cells[i]->text(), parArray, i);
        // When no marker can be worked out, the cell keeps whatever outlines it already has.
        if (!marker)
            continue;
        // The old outlines go first, so a redraw in another colour replaces them instead of adding
        // to them.
        removeMarkers(*cells[i]);
        addMarkers(*cells[i], *marker, color);
        // Placed at once: a layout animated later (the keyboard going away) must not grow them from nothing.
        kit::View::performWithoutAnimation([&] { cells[i]->layoutIfNeeded(); });
    }
}

} // namespace tarvel
