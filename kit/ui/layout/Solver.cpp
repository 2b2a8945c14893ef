/*
 * Implements the solver over maps of constraints, variables and edit variables keyed by identity
 * pointers, with a tableau of rows and a layered objective. Adding validates the constraint,
 * builds its row over the current basic rows, adds marker and error symbols, and picks a subject
 * (or falls back to an artificial variable) inside a tableau transaction that rolls back on
 * failure; the tableau is then optimised. Removing takes the error costs out of the objective,
 * pivots the marker into the basis and drops its row, then releases variables no constraint uses.
 * An edit shifts its constraint's constant. When an incremental step gives up, rebuild re-adds
 * every constraint in the order it was first added.
 */
#include "kit/ui/layout/Solver.h"

#include "kit/ui/layout/Tableau.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace kit::layout {

namespace {

Error layoutError(SolverErrorCode code, std::string message)
{
    return Error{errorDomain, static_cast<long>(code), std::move(message)};
}

Error unsatisfiable()
{
    return layoutError(SolverErrorCode::unsatisfiable,
                       "Unable to satisfy a required constraint: it conflicts with the constraints already added");
}

bool isRequired(double strength)
{
    // Strengths are capped at required when constructed, so this holds only for required ones.
    return strength >= strength::required;
}

std::optional<Error> validate(const Constraint& constraint)
{
    // Written as !(s > 0) so that a NaN strength is rejected too.
    if (!(constraint.strength() > 0))
        return layoutError(SolverErrorCode::invalidConstraint, "The constraint's strength is not a positive number");
    const Expression& e = constraint.expression();
    auto finite = [](const Term& t) { return std::isfinite(t.coefficient); };
    if (!std::isfinite(e.constant) || !std::all_of(e.terms.begin(), e.terms.end(), finite))
        return layoutError(SolverErrorCode::invalidConstraint,
                           "The constraint has a coefficient or constant that is not a finite number");
    return std::nullopt;
}

// One term per variable, in the order the variables first appear, so that symbols are created, and
// ties broken, the same way on every run.
std::vector<Term> combinedTerms(const Expression& expression)
{
    // For example, x + 2y + 3x gives 4x then 2y.
    std::vector<Term> combined;
    for (const auto& term : expression.terms) {
        auto isSame = [&](const Term& t) { return t.variable == term.variable; };
        auto same = std::find_if(combined.begin(), combined.end(), isSame);
        if (same != combined.end())
            same->coefficient += term.coefficient;
        else
            combined.push_back(term);
    }
    return combined;
}

} // namespace

struct Solver::Impl {
    // The symbols a constraint added: the marker identifies its row for removal; errors are in
    // the objective.
    struct Tag {
        Symbol marker;
        Symbol other;
    };
    struct ConstraintRecord {
        Constraint constraint;
        Tag tag;
        std::uint64_t order = 0;
        std::vector<const void*> variables;
    };
    struct VariableRecord {
        Variable variable;
        Symbol symbol;
        int users = 0;
    };
    struct EditRecord {
        Constraint constraint;
        double initial = 0;
        double value = 0;
    };

    std::unordered_map<const void*, ConstraintRecord> constraints;
    std::unordered_map<const void*, VariableRecord> variables;
    std::unordered_map<const void*, EditRecord> edits;
    Tableau tableau;
    std::uint64_t nextSymbolId = 1;
    std::uint64_t nextOrder = 0;

    Symbol newSymbol(Symbol::Kind kind) { return Symbol{nextSymbolId++, kind}; }

    Result<void> add(const Constraint& constraint);
    Result<Tag> addToTableau(const Constraint& constraint, std::vector<const void*>& used);
    Row buildRow(const Constraint& constraint, Tag& tag, std::vector<const void*>& used,
                 std::vector<const void*>& created);
    void addMarkers(Row& row, Tag& tag, const Constraint& constraint);
    std::optional<Error> enterRow(Row row, const Tag& tag, const std::vector<const void*>& created);
    Symbol chooseSubject(const Row& row, const Tag& tag) const;
    bool isNewVariableSymbol(Symbol symbol, const std::vector<const void*>& created) const;

    void remove(const Constraint& constraint);
    bool removeFromTableau(const ConstraintRecord& record);
    void removeErrorEffect(Symbol error, double strength);
    bool removeMarker(Symbol marker);
    void releaseVariables(const std::vector<const void*>& ids);

    void suggest(EditRecord& edit, double value);
    void rebuild();
};

Result<void> Solver::Impl::add(const Constraint& constraint)
{
    // Identity decides duplicates, not equal content.
    if (constraints.contains(constraint.id()))
        return layoutError(SolverErrorCode::duplicateConstraint, "The constraint has already been added");
    if (auto invalid = validate(constraint))
        return *invalid;
    std::vector<const void*> used;
    auto tag = addToTableau(constraint, used);
    if (!tag.ok())
        return tag.error();
    // Use counts grow only once the row is in; a failed add leaves them alone.
    for (const void* id : used)
        ++variables.at(id).users;
    // The order number lets rebuild re-add constraints in their first order.
    constraints.emplace(constraint.id(), ConstraintRecord{constraint, tag.value(), nextOrder++, std::move(used)});
    // The row is in and feasible; optimising only moves the solution. Should that ever give up,
    // take the constraint out again so the solver holds what it held before.
    if (!tableau.optimize(tableau.objective())) {
        // Removing releases the use counts just taken.
        remove(constraint);
        return layoutError(SolverErrorCode::unsolvable, "The layout could not be solved");
    }
    return {};
}

Result<Solver::Impl::Tag> Solver::Impl::addToTableau(const Constraint& constraint, std::vector<const void*>& used)
{
    std::vector<const void*> created;
    // The transaction restores the rows and the objective on failure; newly registered variables
    // live in the map, so they are erased separately.
    tableau.beginTransaction();
    Tag tag;
    Row row = buildRow(constraint, tag, used, created);
    if (auto failure = enterRow(std::move(row), tag, created)) {
        tableau.rollbackTransaction();
        for (const void* id : created)
            variables.erase(id);
        // Cleared so the caller counts no uses for a failed add.
        used.clear();
        return *failure;
    }
    tableau.commitTransaction();
    return tag;
}

Row Solver::Impl::buildRow(const Constraint& constraint, Tag& tag, std::vector<const void*>& used,
                           std::vector<const void*>& created)
{
    Row row(constraint.expression().constant);
    for (const auto& term : combinedTerms(constraint.expression())) {
        // Terms that cancel, as in x - x, neither register a variable nor count a use.
        if (nearZero(term.coefficient))
            continue;
        auto [it, isNew] = variables.try_emplace(term.variable.id(), VariableRecord{term.variable, {}, 0});
        if (isNew) {
            it->second.symbol = newSymbol(Symbol::Kind::external);
            created.push_back(term.variable.id());
        }
        used.push_back(term.variable.id());
        // A variable that is basic elsewhere is replaced by its row's right-hand side, since rows
        // hold only parametric symbols.
        if (const Row* basic = tableau.row(it->second.symbol))
            row.add(*basic, term.coefficient);
        else
            row.add(it->second.symbol, term.coefficient);
    }
    addMarkers(row, tag, constraint);
    // The constant is kept non-negative so that the chosen subject starts at a feasible value;
    // chooseSubject relies on this.
    if (row.constant() < 0)
        row.negate();
    return row;
}

void Solver::Impl::addMarkers(Row& row, Tag& tag, const Constraint& constraint)
{
    double strength = constraint.strength();
    bool required = isRequired(strength);
    Objective& objective = tableau.objective();
    // Required constraints have no error, so they add no objective level.
    if (!required)
        objective.retain(strength);

    if (constraint.relation() == Relation::equal) {
        if (required) {
            // The dummy marks the row for removal and can never enter the basis.
            tag.marker = newSymbol(Symbol::Kind::dummy);
            row.add(tag.marker, 1);
            return;
        }
        // expression = plus - minus, both errors minimised.
        tag.marker = newSymbol(Symbol::Kind::error);
        tag.other = newSymbol(Symbol::Kind::error);
        // With error symbols p and m, the row reads expression - p + m = 0, and p + m is added to
        // the level's cost.
        row.add(tag.marker, -1);
        row.add(tag.other, 1);
        objective.add(strength, tag.marker, 1);
        objective.add(strength, tag.other, 1);
        return;
    }
    // expression <= 0 as expression + slack = 0; >= 0 as expression - slack = 0; an error, when not
    // required, lets the expression overshoot by as much as it costs.
    double sign = constraint.relation() == Relation::lessOrEqual ? 1.0 : -1.0;
    tag.marker = newSymbol(Symbol::Kind::slack);
    // For example, x ≤ 100 gives x - 100 + slack = 0 with slack ≥ 0.
    row.add(tag.marker, sign);
    if (!required) {
        tag.other = newSymbol(Symbol::Kind::error);
        row.add(tag.other, -sign);
        objective.add(strength, tag.other, 1);
    }
}

Symbol Solver::Impl::chooseSubject(const Row& row, const Tag& tag) const
{
    // An external symbol is unrestricted, so it can be the subject whatever its sign.
    for (const auto& cell : row.cells()) {
        if (cell.symbol.isExternal())
            return cell.symbol;
    }
    // With the constant non-negative, a negative coefficient makes the symbol's value non-negative.
    if (tag.marker.isPivotable() && row.coefficient(tag.marker) < 0)
        return tag.marker;
    if (tag.other.isPivotable() && row.coefficient(tag.other) < 0)
        return tag.other;
    // No subject: the row needs an artificial variable.
    return {};
}

bool Solver::Impl::isNewVariableSymbol(Symbol symbol, const std::vector<const void*>& created) const
{
    auto holds = [&](const void* id) { return variables.at(id).symbol == symbol; };
    return std::any_of(created.begin(), created.end(), holds);
}

std::optional<Error> Solver::Impl::enterRow(Row row, const Tag& tag, const std::vector<const void*>& created)
{
    Symbol subject = chooseSubject(row, tag);
    auto isDummy = [](const Row::Cell& c) { return c.symbol.isDummy(); };
    bool allDummies = std::all_of(row.cells().begin(), row.cells().end(), isDummy);
    if (!subject.isValid() && allDummies) {
        // A row of dummies alone cannot move; a constant beyond rounding means the required
        // equalities contradict it.
        if (std::abs(row.constant()) > row.tolerance())
            return unsatisfiable();
        // Redundant: implied by required equalities; what is left of the constant is rounding.
        row.addToConstant(-row.constant());
        subject = tag.marker;
    }

    if (!subject.isValid()) {
        double tolerance = row.tolerance();
        // The artificial variable is minimised to reach a feasible row; failing to bring it within
        // tolerance of zero means the constraint cannot be met.
        if (!tableau.addWithArtificial(std::move(row), newSymbol(Symbol::Kind::slack), tolerance))
            return unsatisfiable();
    } else {
        row.solveFor(subject);
        // A symbol created by this constraint is in no other row, so only the objective can hold it.
        bool fresh = subject == tag.marker || subject == tag.other || isNewVariableSymbol(subject, created);
        if (fresh)
            tableau.objective().substitute(subject, row);
        else
            tableau.substitute(subject, row);
        tableau.insertRow(subject, std::move(row));
    }
    return std::nullopt;
}

void Solver::Impl::remove(const Constraint& constraint)
{
    auto it = constraints.find(constraint.id());
    if (it == constraints.end())
        return;
    // The record leaves the map first, so a rebuild below does not add it again.
    ConstraintRecord record = std::move(it->second);
    constraints.erase(it);
    // Optimising runs only when the marker's row was removed.
    bool solved = removeFromTableau(record) && tableau.optimize(tableau.objective());
    // Variables are released even on the rebuild path, so rebuild sees the current counts.
    releaseVariables(record.variables);
    if (!solved)
        rebuild();
}

bool Solver::Impl::removeFromTableau(const ConstraintRecord& record)
{
    double strength = record.constraint.strength();
    if (!isRequired(strength)) {
        // The error costs come out before the level is released, because adding to a released
        // level fails its assertion.
        removeErrorEffect(record.tag.marker, strength);
        removeErrorEffect(record.tag.other, strength);
    }
    bool removed = removeMarker(record.tag.marker);
    if (!isRequired(strength))
        tableau.objective().release(strength);
    return removed;
}

void Solver::Impl::removeErrorEffect(Symbol error, double strength)
{
    if (error.kind != Symbol::Kind::error)
        return;
    // Undoes the +1 cost: a basic error is subtracted as its row, a parametric one as itself.
    if (const Row* row = tableau.row(error))
        tableau.objective().add(strength, *row, -1);
    else
        tableau.objective().add(strength, error, -1);
}

bool Solver::Impl::removeMarker(Symbol marker)
{
    // A parametric marker is pivoted into the basis first; no leaving row means giving up, and the
    // caller rebuilds.
    if (!tableau.isBasic(marker)) {
        Symbol leaving = tableau.markerLeavingRow(marker);
        if (!leaving.isValid())
            return false;
        tableau.pivot(marker, leaving);
    }
    (void)tableau.takeRow(marker);
    return true;
}

void Solver::Impl::releaseVariables(const std::vector<const void*>& ids)
{
    for (const void* id : ids) {
        auto it = variables.find(id);
        if (it == variables.end() || --it->second.users > 0)
            continue;
        // No constraint holds the variable any more: its row, if any, constrains nothing else.
        Symbol symbol = it->second.symbol;
        // The variable's row and column go, so no row refers to it.
        if (tableau.isBasic(symbol))
            (void)tableau.takeRow(symbol);
        tableau.removeColumn(symbol);
        variables.erase(it);
    }
}

void Solver::Impl::suggest(EditRecord& edit, double value)
{
    // Only the change is applied; for example, going from 10 to 25 shifts the constant by 15.
    double delta = value - edit.value;
    edit.value = value;
    const Tag& tag = constraints.at(edit.constraint.id()).tag;
    if (!tableau.shiftEditConstant(tag.marker, tag.other, delta))
        rebuild();
}

// The fallback when the incremental path gave up: solve again from the constraints alone.
void Solver::Impl::rebuild()
{
    std::vector<ConstraintRecord*> ordered;
    for (auto& [id, record] : constraints)
        ordered.push_back(&record);
    // The map has no order, so sorting by first-add order creates symbols and breaks ties as
    // before.
    std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->order < b->order; });

    tableau.clear();
    std::vector<Constraint> dropped;
    for (ConstraintRecord* record : ordered) {
        // Uses are not counted again; they are still held from the first add.
        std::vector<const void*> used;
        auto tag = addToTableau(record->constraint, used);
        if (tag.ok())
            record->tag = tag.value();
        else
            dropped.push_back(record->constraint);
    }
    // Constraints that no longer fit are forgotten with their edits.
    for (const auto& constraint : dropped) {
        auto it = constraints.find(constraint.id());
        releaseVariables(it->second.variables);
        constraints.erase(it);
        std::erase_if(edits, [&](const auto& entry) { return entry.second.constraint == constraint; });
    }
    (void)tableau.optimize(tableau.objective());
    // Rebuilt edit constraints hold their initial value, so each edit shifts by its value minus
    // that.
    for (auto& [id, edit] : edits) {
        const Tag& tag = constraints.at(edit.constraint.id()).tag;
        (void)tableau.shiftEditConstant(tag.marker, tag.other, edit.value - edit.initial);
    }
}

Solver::Solver() : impl_(std::make_unique<Impl>()) {}
Solver::~Solver() = default;
Solver::Solver(Solver&&) noexcept = default;
Solver& Solver::operator=(Solver&&) noexcept = default;

Result<void> Solver::addConstraint(const Constraint& constraint)
{
    return impl_->add(constraint);
}

void Solver::removeConstraint(const Constraint& constraint)
{
    impl_->remove(constraint);
}

bool Solver::hasConstraint(const Constraint& constraint) const
{
    return impl_->constraints.contains(constraint.id());
}

void Solver::addEditVariable(const Variable& variable, double strength)
{
    // An edit variable must be able to yield to required constraints.
    KIT_ASSERT(strength > 0 && strength < strength::required,
               "an edit variable's strength must be positive and below required");
    if (impl_->edits.contains(variable.id()))
        return;
    // A non-finite current value starts the edit at 0.
    double initial = std::isfinite(variable.value()) ? variable.value() : 0;
    // The edit is variable - initial == 0 at the given strength.
    Constraint constraint(Expression(variable) - initial, Relation::equal, strength);
    // The edit is recorded only if its constraint went in.
    if (impl_->add(constraint).ok())
        impl_->edits.emplace(variable.id(), Impl::EditRecord{constraint, initial, initial});
}

void Solver::removeEditVariable(const Variable& variable)
{
    auto it = impl_->edits.find(variable.id());
    if (it == impl_->edits.end())
        return;
    // Copied before the entry is erased, since the removal needs it.
    Constraint constraint = it->second.constraint;
    impl_->edits.erase(it);
    impl_->remove(constraint);
}

bool Solver::hasEditVariable(const Variable& variable) const
{
    return impl_->edits.contains(variable.id());
}

void Solver::suggestValue(const Variable& variable, double value)
{
    auto it = impl_->edits.find(variable.id());
    // An unknown variable or a non-finite value is ignored.
    if (it == impl_->edits.end() || !std::isfinite(value))
        return;
    impl_->suggest(it->second, value);
}

void Solver::updateVariables()
{
    for (auto& [id, record] : impl_->variables) {
        const Row* row = impl_->tableau.row(record.symbol);
        // Parametric variables take the value 0.
        record.variable.setValue(row ? row->constant() : 0);
    }
}

void Solver::reset()
{
    // Symbol ids keep counting up after a reset.
    impl_->constraints.clear();
    impl_->variables.clear();
    impl_->edits.clear();
    impl_->tableau.clear();
}

} // namespace kit::layout
