#pragma once

// An incremental Cassowary solver for linear equalities and inequalities with strengths. It knows
// nothing of views: the view system turns anchors into expressions over variables.

#include "kit/foundation/Result.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::layout {

class Variable {
public:
    Variable() : data_(std::make_shared<Data>()) {}
    explicit Variable(std::string name) : data_(std::make_shared<Data>(Data{std::move(name), 0})) {}
    double value() const { return data_->value; }
    const std::string& name() const { return data_->name; }
    void setValue(double v) { data_->value = v; } // by the solver
    bool operator==(const Variable& o) const { return data_ == o.data_; }
    const void* id() const { return data_.get(); }

private:
    struct Data {
        std::string name;
        double value = 0;
    };
    std::shared_ptr<Data> data_;
};

struct Term {
    Variable variable;
    double coefficient = 1;
};

struct Expression {
    std::vector<Term> terms;
    double constant = 0;
    Expression() = default;
    Expression(double c) : constant(c) {}
    Expression(Variable v) : terms{{std::move(v), 1}} {}
    double value() const;
};

Expression operator*(Variable v, double k);
Expression operator*(double k, Variable v);
Expression operator*(Expression e, double k);
Expression operator+(Expression a, Expression b);
Expression operator-(Expression a, Expression b);
Expression operator-(Expression e);

// Strengths follow the platform's priorities: 1000 required, 750 high, 250 low. A priority p below
// 1000 maps to a strength that orders as p does.
//
// The solver compares strengths symbolically rather than as weights: every distinct strength is a
// level of its own, and the smallest error at one level outweighs any number of errors at all weaker
// levels. So one 751 beats a thousand 750s, and any value in (0, 1000) orders exactly as it compares.
namespace strength {
inline constexpr double required = 1000;
double fromPriority(double priority);
} // namespace strength

enum class Relation { lessOrEqual, equal, greaterOrEqual };

class Constraint {
public:
    // expression (relation) 0, at a strength
    Constraint(Expression expression, Relation relation, double strength = strength::required);
    const Expression& expression() const { return data_->expression; }
    Relation relation() const { return data_->relation; }
    double strength() const { return data_->strength; }
    bool operator==(const Constraint& o) const { return data_ == o.data_; }
    const void* id() const { return data_.get(); }

private:
    struct Data {
        Expression expression;
        Relation relation;
        double strength;
    };
    std::shared_ptr<Data> data_;
};

// Reads like the algebra: `left == parent.left + 8 | strength`
Constraint operator==(Expression a, Expression b);
Constraint operator<=(Expression a, Expression b);
Constraint operator>=(Expression a, Expression b);
Constraint operator|(Constraint c, double strength);

// Errors of addConstraint, in the domain "Layout".
inline constexpr const char* errorDomain = "Layout";
enum class SolverErrorCode : long {
    unsatisfiable = 1, // a required constraint conflicts with the others
    duplicateConstraint,
    invalidConstraint, // a coefficient, constant or strength that is not a finite number, or no strength
    unsolvable,        // the simplex gave up (a pivot limit); not expected in practice
};

class Solver {
public:
    Solver();
    ~Solver();
    Solver(Solver&&) noexcept;
    Solver& operator=(Solver&&) noexcept;

    // A required constraint that conflicts with those already added is refused with an error and
    // leaves the solver as it was. Adding the same constraint twice is an error too.
    Result<void> addConstraint(const Constraint& constraint);
    // Removing a constraint the solver does not hold does nothing.
    void removeConstraint(const Constraint& constraint);
    bool hasConstraint(const Constraint& constraint) const;

    // Edit variables: values suggested between solves (a stack view's sizes, a dragged position).
    // The strength must be below required. Until the first suggestion the variable is held at the
    // value it had when added. Adding an edit variable twice is a no-op; so are removing, or
    // suggesting a value for, a variable that is not an edit variable, and a non-finite suggestion.
    // A suggestion re-solves incrementally (dual simplex) from the current solution.
    void addEditVariable(const Variable& variable, double strength);
    void removeEditVariable(const Variable& variable);
    bool hasEditVariable(const Variable& variable) const;
    void suggestValue(const Variable& variable, double value);

    // Writes the solution into the variables.
    void updateVariables();
    // Forgets every constraint and edit variable.
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kit::layout
