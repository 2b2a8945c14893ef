/*
 * Holds the simplex rows, keyed by their basic symbol, and does the pivots that both the primal
 * and the dual simplex use. New rows come in through addWithArtificial, which runs the primal
 * simplex on a temporary one-level objective. Edit suggestions go through shiftEditConstant, which
 * notes rows whose constant turned negative and lets dualOptimize repair them. Removal asks
 * markerLeavingRow where to pivot. Every change first calls save, so while a transaction is open
 * each touched row keeps its first-seen state, and rollback restores it together with the
 * objective's own journal.
 */
#include "kit/ui/layout/Tableau.h"

#include "kit/foundation/Assert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit::layout {

namespace {

// The artificial objective has a single level; its strength is only a key.
constexpr double artificialLevel = 1;

// Tie-break for ratio tests: a ratio smaller by more than epsilon wins outright, and ratios within
// epsilon go to the lower id, so the choice does not depend on hash-map order; 2.0 against
// 2.0000000001 is a tie.
bool better(double ratio, Symbol basic, double bestRatio, Symbol best)
{
    if (!best.isValid() || ratio < bestRatio - epsilon)
        return true;
    return ratio <= bestRatio + epsilon && basic.id < best.id;
}

} // namespace

const Row* Tableau::row(Symbol basic) const
{
    auto it = rows_.find(basic);
    return it == rows_.end() ? nullptr : &it->second;
}

Row* Tableau::mutableRow(Symbol basic)
{
    auto it = rows_.find(basic);
    return it == rows_.end() ? nullptr : &it->second;
}

void Tableau::save(Symbol basic, const Row* row)
{
    // Only the first snapshot of each row is kept, so rollback returns the row to its state at
    // beginTransaction, not at some later save.
    if (!journaling_ || saved_.contains(basic))
        return;
    // nullopt records that the row did not exist, and rollback turns that into an erase.
    saved_.emplace(basic, row ? std::optional<Row>(*row) : std::nullopt);
}

void Tableau::insertRow(Symbol basic, Row row)
{
    KIT_ASSERT(!isBasic(basic), "a symbol can be basic in one row only");
    save(basic, nullptr);
    rows_.emplace(basic, std::move(row));
}

Row Tableau::takeRow(Symbol basic)
{
    auto it = rows_.find(basic);
    KIT_ASSERT(it != rows_.end(), "taking the row of a parametric symbol");
    save(basic, &it->second);
    Row row = std::move(it->second);
    rows_.erase(it);
    return row;
}

void Tableau::noteIfInfeasible(Symbol basic, const Row& row)
{
    // Rows with an external basic may take any value, so only the others count; entries may repeat
    // and are filtered in lowestInfeasible.
    if (!basic.isExternal() && row.constant() < 0)
        infeasible_.push_back(basic);
}

void Tableau::substitute(Symbol symbol, const Row& row)
{
    for (auto& [basic, target] : rows_) {
        if (!target.contains(symbol))
            continue;
        save(basic, &target);
        target.substitute(symbol, row);
        noteIfInfeasible(basic, target);
    }
    // The objectives are rewritten too, or they would still refer to a symbol that is now basic.
    objective_.substitute(symbol, row);
    if (artificial_)
        artificial_->substitute(symbol, row);
}

void Tableau::removeColumn(Symbol symbol)
{
    for (auto& [basic, target] : rows_) {
        if (!target.contains(symbol))
            continue;
        save(basic, &target);
        target.remove(symbol);
    }
    objective_.remove(symbol);
}

void Tableau::pivot(Symbol entering, Symbol leaving)
{
    // The leaving row is taken out before substitute runs, so it is not substituted into itself.
    Row row = takeRow(leaving);
    row.solveFor(leaving, entering);
    substitute(entering, row);
    insertRow(entering, std::move(row));
}

std::size_t Tableau::pivotLimit() const
{
    // With 20 rows, for example, 2000 pivots are allowed before optimize or dualOptimize gives up.
    return 1000 + 50 * rows_.size();
}

Symbol Tableau::leavingRow(Symbol entering) const
{
    Symbol best;
    double bestRatio = std::numeric_limits<double>::infinity();
    for (const auto& [basic, row] : rows_) {
        if (basic.isExternal())
            continue;
        double coefficient = row.coefficient(entering);
        if (coefficient >= 0)
            continue;
        // A negative coefficient means that raising entering lowers this row's value; the ratio is
        // how far entering can rise before that value reaches zero. A constant of 6 with a
        // coefficient of -2 gives 3.
        double ratio = -row.constant() / coefficient;
        if (better(ratio, basic, bestRatio, best)) {
            best = basic;
            bestRatio = ratio;
        }
    }
    return best;
}

bool Tableau::optimize(Objective& objective)
{
    // Primal pivots keep every row feasible; what earlier substitutions noted is rounding.
    infeasible_.clear();
    for (std::size_t pivots = 0;; ++pivots) {
        Symbol entering = objective.enteringSymbol();
        if (!entering.isValid())
            return true;
        Symbol leaving = leavingRow(entering);
        // No leaving row means the entering symbol could grow without bound.
        if (!leaving.isValid() || pivots >= pivotLimit())
            return false;
        pivot(entering, leaving);
    }
}

// The pivotable symbol with the largest coefficient, else the largest of any kind: dividing by a
// small coefficient would magnify rounding.
Symbol Tableau::steadiestPivot(const Row& row)
{
    Symbol best;
    double largest = 0;
    bool bestPivotable = false;
    for (const auto& cell : row.cells()) {
        double size = std::abs(cell.coefficient);
        bool pivotable = cell.symbol.isPivotable();
        // A slack at 0.1 beside an external at 5 picks the slack; a slack at 0.1 beside an error
        // at 3 picks the error.
        if (!best.isValid() || (pivotable && !bestPivotable) || (pivotable == bestPivotable && size > largest)) {
            best = cell.symbol;
            largest = size;
            bestPivotable = pivotable;
        }
    }
    return best;
}

bool Tableau::addWithArtificial(Row row, Symbol artificial, double tolerance)
{
    Objective objective;
    objective.retain(artificialLevel);
    // The artificial objective is the new row itself, so minimising it drives the artificial
    // symbol toward zero.
    objective.add(artificialLevel, row, 1);
    insertRow(artificial, std::move(row));
    // Pivots inside optimize update the local objective through this pointer; it is cleared before
    // either return so that it never dangles.
    artificial_ = &objective;
    bool finished = optimize(objective);
    artificial_ = nullptr;
    // A value above the tolerance means no feasible point satisfies the row.
    if (!finished || std::abs(objective.value(artificialLevel)) > tolerance)
        return false;

    // The artificial can still be basic at zero, so it must leave the basis before its column is
    // dropped.
    if (isBasic(artificial)) {
        Row remaining = takeRow(artificial);
        // What is left of the constant is rounding: dropping it keeps the other rows' constants,
        // and so their feasibility, as they are.
        remaining.addToConstant(-remaining.constant());
        // A row without cells only says that the artificial is zero, so it is discarded.
        if (!remaining.cells().empty()) {
            Symbol entering = steadiestPivot(remaining);
            remaining.solveFor(artificial, entering);
            substitute(entering, remaining);
            insertRow(entering, std::move(remaining));
        }
    }
    removeColumn(artificial);
    return true;
}

Symbol Tableau::lowestInfeasible()
{
    // Drops entries whose row has gone, for example pivoted out after its turn, and tiny negatives
    // within epsilon; sorting and dedup then put the lowest id first.
    std::erase_if(infeasible_, [this](Symbol s) {
        const Row* r = row(s);
        return !r || r->constant() >= -epsilon;
    });
    std::sort(infeasible_.begin(), infeasible_.end(), [](Symbol a, Symbol b) { return a.id < b.id; });
    infeasible_.erase(std::unique(infeasible_.begin(), infeasible_.end()), infeasible_.end());
    return infeasible_.empty() ? Symbol() : infeasible_.front();
}

Symbol Tableau::dualEnteringSymbol(const Row& row) const
{
    Symbol best;
    double bestCoefficient = 0;
    for (const auto& cell : row.cells()) {
        // The row's constant is negative, so only a positive coefficient can raise it; dummies
        // must stay at zero.
        if (cell.coefficient <= 0 || cell.symbol.isDummy())
            continue;
        if (!best.isValid() || objective_.compareRatios(cell.symbol, cell.coefficient, best, bestCoefficient) < 0) {
            best = cell.symbol;
            bestCoefficient = cell.coefficient;
        }
    }
    return best;
}

bool Tableau::dualOptimize()
{
    for (std::size_t pivots = 0;; ++pivots) {
        Symbol leaving = lowestInfeasible();
        if (!leaving.isValid())
            return true;
        Symbol entering = dualEnteringSymbol(*row(leaving));
        // No entering symbol means this row cannot be made feasible.
        if (!entering.isValid() || pivots >= pivotLimit())
            return false;
        pivot(entering, leaving);
    }
}

bool Tableau::shiftEditConstant(Symbol plus, Symbol minus, double delta)
{
    // Cleared so that dualOptimize sees only the rows this shift changed.
    infeasible_.clear();
    if (Row* r = mutableRow(plus)) {
        save(plus, r);
        r->addToConstant(-delta);
        noteIfInfeasible(plus, *r);
    } else if (Row* r = mutableRow(minus)) {
        // Only this row holds plus, with coefficient one.
        save(minus, r);
        r->addToConstant(delta);
        noteIfInfeasible(minus, *r);
    } else {
        // When plus is parametric, each row holding it moves by coefficient times delta: a
        // coefficient of 2 with a delta of 3 adds 6.
        for (auto& [basic, target] : rows_) {
            double coefficient = target.coefficient(plus);
            if (coefficient == 0)
                continue;
            save(basic, &target);
            target.addToConstant(coefficient * delta);
            noteIfInfeasible(basic, target);
        }
    }
    return dualOptimize();
}

// Rows with a dummy basic hold only dummies, at zero; a dummy marker that appears in one leaves
// through it, since any other row would move the marker off zero and those dummies with it.
Symbol Tableau::markerLeavingRow(Symbol marker) const
{
    Symbol dummy, shrinking, growing, external;
    double shrinkingRatio = 0, growingRatio = 0;
    for (const auto& [basic, row] : rows_) {
        double coefficient = row.coefficient(marker);
        if (coefficient == 0)
            continue;
        if (basic.isDummy()) {
            if (!dummy.isValid() || basic.id < dummy.id)
                dummy = basic;
        } else if (basic.isExternal()) {
            if (!external.isValid() || basic.id < external.id)
                external = basic;
        } else if (coefficient < 0) {
            // This is the same ratio as in leavingRow, and the smallest one wins, so the other
            // rows stay feasible. Constants 4 and 3 with coefficients -2 and -1 give ratios 2 and
            // 3, so the first row is chosen.
            double ratio = -row.constant() / coefficient;
            if (better(ratio, basic, shrinkingRatio, shrinking)) {
                shrinking = basic;
                shrinkingRatio = ratio;
            }
        } else {
            // A growing row is used only when no shrinking row exists.
            double ratio = row.constant() / coefficient;
            if (better(ratio, basic, growingRatio, growing)) {
                growing = basic;
                growingRatio = ratio;
            }
        }
    }
    if (dummy.isValid())
        return dummy;
    // Returns an invalid symbol when no row holds the marker.
    return shrinking.isValid() ? shrinking : growing.isValid() ? growing : external;
}

void Tableau::beginTransaction()
{
    journaling_ = true;
    saved_.clear();
    // The objective keeps its own journal, started and ended in step with the rows.
    objective_.beginJournal();
}

void Tableau::commitTransaction()
{
    journaling_ = false;
    saved_.clear();
    objective_.commitJournal();
}

void Tableau::rollbackTransaction()
{
    // Each saved row gets its snapshot back, and rows that did not exist at begin are erased.
    for (auto& [basic, row] : saved_) {
        if (row)
            rows_.insert_or_assign(basic, std::move(*row));
        else
            rows_.erase(basic);
    }
    journaling_ = false;
    saved_.clear();
    objective_.rollbackJournal();
    // Noted symbols may name rows that the rollback removed.
    infeasible_.clear();
}

void Tableau::clear()
{
    rows_.clear();
    objective_.clear();
    infeasible_.clear();
    saved_.clear();
    // Any open transaction is dropped without being restored.
    journaling_ = false;
}

} // namespace kit::layout
