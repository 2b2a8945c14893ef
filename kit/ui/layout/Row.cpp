/*
 * Stores a row's cells in a vector sorted by symbol id, so lookups are binary searches and merging
 * two rows is one linear pass. Each add drops a coefficient once it comes near zero. Solving and
 * substitution build on these: solveFor rewrites the row in terms of one of its symbols, and
 * substitute replaces a symbol by another row's right-hand side, which together give a pivot.
 */
#include "kit/ui/layout/Row.h"

#include "kit/foundation/Assert.h"

#include <algorithm>
#include <cmath>

namespace kit::layout {

namespace {

// Orders a cell before a symbol by id, for lower_bound.
bool byId(const Row::Cell& cell, Symbol symbol)
{
    return cell.symbol.id < symbol.id;
}

} // namespace

std::vector<Row::Cell>::iterator Row::find(Symbol symbol)
{
    return std::lower_bound(cells_.begin(), cells_.end(), symbol, byId);
}

double Row::coefficient(Symbol symbol) const
{
    auto it = std::lower_bound(cells_.begin(), cells_.end(), symbol, byId);
    // An absent symbol reads as 0.
    return it != cells_.end() && it->symbol == symbol ? it->coefficient : 0;
}

double Row::tolerance() const
{
    // Starting at 1 gives a row without cells a tolerance of epsilon; coefficients 3 and -2 give
    // epsilon·6.
    double sum = 1;
    for (const auto& cell : cells_)
        sum += std::abs(cell.coefficient);
    return epsilon * sum;
}

void Row::add(Symbol symbol, double coefficient)
{
    auto it = find(symbol);
    if (it != cells_.end() && it->symbol == symbol) {
        it->coefficient += coefficient;
        // A cancelled cell is removed, so the row never keeps near-zero cells.
        if (nearZero(it->coefficient))
            cells_.erase(it);
    } else if (!nearZero(coefficient)) {
        cells_.insert(it, Cell{symbol, coefficient});
    }
}

void Row::add(const Row& other, double factor)
{
    constant_ += other.constant_ * factor;
    // A few cells into a long row: edit in place rather than rebuild the row.
    if (other.cells_.size() <= 2 || other.cells_.size() * 8 <= cells_.size()) {
        for (const auto& cell : other.cells_)
            add(cell.symbol, cell.coefficient * factor);
        return;
    }
    std::vector<Cell> merged;
    merged.reserve(cells_.size() + other.cells_.size());
    auto mine = cells_.begin();
    auto theirs = other.cells_.begin();
    auto keep = [&merged](Symbol symbol, double coefficient) {
        if (!nearZero(coefficient))
            merged.push_back(Cell{symbol, coefficient});
    };
    while (mine != cells_.end() || theirs != other.cells_.end()) {
        // Cells only this row holds are kept as they are; cells only the other row holds are
        // scaled; shared ones are summed, and any that cancel are dropped.
        if (theirs == other.cells_.end() || (mine != cells_.end() && mine->symbol.id < theirs->symbol.id)) {
            merged.push_back(*mine++);
        } else if (mine == cells_.end() || theirs->symbol.id < mine->symbol.id) {
            keep(theirs->symbol, theirs->coefficient * factor);
            ++theirs;
        } else {
            keep(mine->symbol, mine->coefficient + theirs->coefficient * factor);
            ++mine;
            ++theirs;
        }
    }
    cells_ = std::move(merged);
}

void Row::remove(Symbol symbol)
{
    auto it = find(symbol);
    if (it != cells_.end() && it->symbol == symbol)
        cells_.erase(it);
}

void Row::negate()
{
    constant_ = -constant_;
    for (auto& cell : cells_)
        cell.coefficient = -cell.coefficient;
}

void Row::solveFor(Symbol symbol)
{
    auto it = find(symbol);
    KIT_ASSERT(it != cells_.end() && it->symbol == symbol, "solving a row for a symbol it does not hold");
    // 0 = c + a·s + rest gives s = -c/a - rest/a; for example, 0 = 6 + 2s - 4x becomes s = -3 + 2x
    // with factor -0.5.
    double factor = -1.0 / it->coefficient;
    cells_.erase(it);
    constant_ *= factor;
    for (auto& cell : cells_)
        cell.coefficient *= factor;
}

void Row::solveFor(Symbol lhs, Symbol rhs)
{
    // lhs = c + terms becomes 0 = c + terms - lhs, which is then solved for rhs.
    add(lhs, -1.0);
    solveFor(rhs);
}

bool Row::substitute(Symbol symbol, const Row& row)
{
    auto it = find(symbol);
    if (it == cells_.end() || !(it->symbol == symbol))
        return false;
    // The coefficient is read before its cell is erased, and the other row is added scaled by it.
    double coefficient = it->coefficient;
    cells_.erase(it);
    add(row, coefficient);
    return true;
}

} // namespace kit::layout
