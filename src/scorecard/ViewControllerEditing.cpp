#include "src/scorecard/ViewController.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "src/scorecard/ScorecardNumbers.h"

#include <algorithm>

namespace tarvel {

namespace {

constexpr double outerMarkerSide = 22.5;
constexpr double innerMarkerSide = 18.5;
constexpr double markerBorderWidth = 0.6;

// The sum of every entry but the last (the total slot) that reads as a number.
int sumOfHoles(const ScorecardList& list)
{
    int sum = 0;
    for (size_t i = 0; i + 1 < list.size(); ++i)
        sum += decimalInteger(list[i]).value_or(0);
    return sum;
}

void addMarker(kit::View& cell, double side, double cornerRadius, kit::Color color, int tag)
{
    auto marker = kit::makeView<kit::View>();
    marker->setTag(tag);
    marker->setBackgroundColor(kit::Color::clear());
    marker->setUserInteractionEnabled(false);
    marker->setCornerRadius(cornerRadius);
    marker->setBorderWidth(markerBorderWidth);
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
    auto subviews = cell.subviews();
    for (const auto& subview : subviews) {
        if (ViewController::isScoreMarker(*subview))
            subview->removeFromSuperview();
    }
}

// A circle under par, two for an eagle or better; a square over par, two for a double bogey or worse.
void addMarkers(kit::View& cell, int scoreMinusPar, kit::Color color)
{
    if (scoreMinusPar == 0)
        return;
    bool circle = scoreMinusPar < 0;
    addMarker(cell, outerMarkerSide, circle ? outerMarkerSide / 2 : 0, color, ViewController::outerMarkerTag);
    if (std::abs(scoreMinusPar) >= 2)
        addMarker(cell, innerMarkerSide, circle ? innerMarkerSide / 2 : 0, color, ViewController::innerMarkerTag);
}

} // namespace

std::vector<std::shared_ptr<kit::TextField>> ViewController::cellsOf(const kit::StackView& row) const
{
    std::vector<std::shared_ptr<kit::TextField>> cells;
    for (const auto& view : row.arrangedSubviews()) {
        if (auto cell = std::dynamic_pointer_cast<kit::TextField>(view))
            cells.push_back(std::move(cell));
    }
    return cells;
}

void ViewController::textFieldDidBeginEditing(kit::TextField& textField)
{
    auto field = std::static_pointer_cast<kit::TextField>(textField.sharedView());
    kit::MainQueue::async([field] { field->selectAll(); });
}

bool ViewController::textFieldShouldChangeCharactersIn(kit::TextField& textField, kit::TextRange range,
                                                     const std::string& replacement)
{
    if (&textField == courseName.get())
        return true;
    auto result = kit::replacingCharacters(textField.text(), range, replacement);
    if (!result)
        return false;
    size_t limit = textField.superviewPointer() == yardsRow.get() ? 3 : 1;
    size_t length = kit::characterCount(*result);
    if (length == limit) {
        auto self = std::static_pointer_cast<ViewController>(sharedController());
        auto field = std::static_pointer_cast<kit::TextField>(textField.sharedView());
        kit::MainQueue::async([self, field] { self->advanceToNextCell(*field); });
    }
    return length <= limit;
}

// Yards of holes 1 to n, then par of holes 1 to n, then score of holes 1 to n; after the last score the
// focus stays.
void ViewController::advanceToNextCell(kit::TextField& textField)
{
    auto rowAt = std::find_if(rows.begin(), rows.end(),
                              [&](const auto& row) { return row.get() == textField.superviewPointer(); });
    if (rowAt == rows.end())
        return;
    auto cells = cellsOf(**rowAt);
    auto cellAt = std::find_if(cells.begin(), cells.end(), [&](const auto& cell) { return cell.get() == &textField; });
    int position = static_cast<int>(cellAt - cells.begin());
    if (position < selectedHoles && position + 1 < static_cast<int>(cells.size())) {
        auto& next = cells[static_cast<size_t>(position) + 1];
        if (next->isUserInteractionEnabled()) {
            next->becomeFirstResponder();
            return;
        }
    }
    if (rowAt + 1 == rows.end())
        return;
    auto nextCells = cellsOf(**(rowAt + 1));
    for (int p = 1; p <= selectedHoles - 1 && p < static_cast<int>(nextCells.size()); ++p) {
        if (nextCells[static_cast<size_t>(p)]->isUserInteractionEnabled()) {
            nextCells[static_cast<size_t>(p)]->becomeFirstResponder();
            return;
        }
    }
}

bool ViewController::textFieldShouldReturn(kit::TextField&)
{
    auto cells = cellsOf(*parRow);
    if (cells.size() > 1)
        cells[1]->becomeFirstResponder();
    return true;
}

void ViewController::textFieldDidEndEditing(kit::TextField& textField)
{
    const kit::View* row = textField.superviewPointer();
    auto rowAt = std::find_if(rows.begin(), rows.end(), [&](const auto& candidate) { return candidate.get() == row; });
    if (rowAt == rows.end())
        return;
    auto cells = cellsOf(**rowAt);
    auto cellAt = std::find_if(cells.begin(), cells.end(), [&](const auto& cell) { return cell.get() == &textField; });
    long entry = static_cast<long>(cellAt - cells.begin()) - 1;
    if (entry < 0 || entry >= static_cast<long>(yardsArray.size()))
        return;

    ScorecardList* list = nullptr;
    const char* key = nullptr;
    bool redrawMarkers = true;
    if (row == parRow.get()) {
        list = &parArray, key = parArrayKey;
    } else if (row == scoreRow.get()) {
        list = &scoreArray, key = scoreArrayKey;
    } else if (row == yardsRow.get()) {
        list = &yardsArray, key = yardsArrayKey, redrawMarkers = false;
    } else {
        return;
    }
    if (static_cast<size_t>(entry) >= list->size())
        return;
    (*list)[static_cast<size_t>(entry)] = textField.text();
    // Only the edited entry is written into the stored list, so that one of another length loses nothing.
    auto& defaults = kit::UserDefaults::standard();
    auto stored = defaults.stringArrayForKey(key);
    defaults.set(stored ? withEditedEntry(*stored, static_cast<size_t>(entry), textField.text()) : *list, key);
    updateTotals();
    if (redrawMarkers)
        drawScoreMarkers(kit::Color::white());
}

void ViewController::updateTotals()
{
    auto self = std::static_pointer_cast<ViewController>(sharedController());
    kit::MainQueue::async([self] { self->refreshTotals(); });
}

void ViewController::refreshTotals()
{
    int yards = sumOfHoles(yardsArray);
    int pars = sumOfHoles(parArray);
    int scores = sumOfHoles(scoreArray);
    kit::console::print("Yard Sum: " + std::to_string(yards) + ", Par Sum: " + std::to_string(pars) +
                        ", Score Sum: " + std::to_string(scores));
    auto setTotal = [&](const kit::StackView& row, const char* name, int sum) {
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
    auto cells = cellsOf(*scoreRow);
    if (!cells.empty())
        cells.erase(cells.begin());
    size_t holes = std::min(static_cast<size_t>(std::max(selectedHoles, 0)), cells.size());
    for (size_t i = 0; i < holes; ++i) {
        if (i >= parArray.size())
            continue;
        auto score = decimalInteger(cells[i]->text());
        auto par = decimalInteger(parArray[i]);
        if (!score || !par)
            continue;
        removeMarkers(*cells[i]);
        addMarkers(*cells[i], *score - *par, color);
        // Placed at once: a layout animated later (the keyboard going away) must not grow them from nothing.
        kit::View::performWithoutAnimation([&] { cells[i]->layoutIfNeeded(); });
    }
}

} // namespace tarvel
