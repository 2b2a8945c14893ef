#pragma once

#include "kit/ui/layout/Objective.h"
#include "kit/ui/layout/Row.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace kit::layout {

// The simplex tableau: rows keyed by their basic symbol, the objective, and the pivoting that
// keeps both optimal. Knows nothing of constraints; the solver decides what rows mean.
class Tableau {
public:
    const Row* row(Symbol basic) const;
    bool isBasic(Symbol symbol) const { return rows_.contains(symbol); }
    std::size_t rowCount() const { return rows_.size(); }

    void insertRow(Symbol basic, Row row);
    Row takeRow(Symbol basic);
    // Replaces symbol everywhere by row: in every row, the objective and the artificial objective.
    void substitute(Symbol symbol, const Row& row);
    // Drops a column: the symbol is fixed at zero.
    void removeColumn(Symbol symbol);
    // Makes entering basic in the row of leaving.
    void pivot(Symbol entering, Symbol leaving);

    Objective& objective() { return objective_; }

    // Primal simplex from a feasible tableau; false when it gave up (a pivot limit or an unbounded
    // objective, neither of which should occur) rather than loop.
    bool optimize(Objective& objective);
    // Adds the row to the tableau through an artificial variable and minimises it; true when it
    // reaches zero within the tolerance, i.e. the row is satisfiable. On false the caller rolls back.
    bool addWithArtificial(Row row, Symbol artificial, double tolerance);
    // Shifts the constant of an edit constraint whose error symbols are plus and minus, then
    // restores optimality with the dual simplex.
    bool shiftEditConstant(Symbol plus, Symbol minus, double delta);
    // The row in which a constraint's marker should enter the basis to be removed, keeping the
    // other rows feasible; invalid if the marker is in no row.
    Symbol markerLeavingRow(Symbol marker) const;

    // Changes between begin and rollback are undone exactly.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    void clear();

private:
    Row* mutableRow(Symbol basic);
    void save(Symbol basic, const Row* row);
    Symbol leavingRow(Symbol entering) const;
    static Symbol steadiestPivot(const Row& row);
    Symbol dualEnteringSymbol(const Row& row) const;
    Symbol lowestInfeasible();
    bool dualOptimize();
    void noteIfInfeasible(Symbol basic, const Row& row);
    std::size_t pivotLimit() const;

    std::unordered_map<Symbol, Row, SymbolHash> rows_;
    Objective objective_;
    Objective* artificial_ = nullptr;
    std::vector<Symbol> infeasible_;
    bool journaling_ = false;
    std::unordered_map<Symbol, std::optional<Row>, SymbolHash> saved_;
};

} // namespace kit::layout
