/*
 * Builds linear expressions and constraints for the layout solver through operators. Sums append
 * terms without combining repeated variables, scaling multiplies each coefficient and the
 * constant, and each comparison moves everything to one side as a - b compared with zero.
 */
#include "kit/ui/layout/Solver.h"

#include <algorithm>

namespace kit::layout {

double Expression::value() const
{
    // For example, 10 + 2·x with x at 5 gives 20.
    double sum = constant;
    for (const auto& term : terms)
        sum += term.coefficient * term.variable.value();
    return sum;
}

Expression operator*(Variable v, double k)
{
    Expression e;
    e.terms.push_back({std::move(v), k});
    return e;
}

Expression operator*(double k, Variable v)
{
    return std::move(v) * k;
}

Expression operator*(Expression e, double k)
{
    for (auto& term : e.terms)
        term.coefficient *= k;
    e.constant *= k;
    return e;
}

Expression operator+(Expression a, Expression b)
{
    // Terms are concatenated, so x + x holds two terms for x; the solver combines them.
    a.terms.insert(a.terms.end(), std::make_move_iterator(b.terms.begin()), std::make_move_iterator(b.terms.end()));
    a.constant += b.constant;
    return a;
}

Expression operator-(Expression e)
{
    return std::move(e) * -1.0;
}

Expression operator-(Expression a, Expression b)
{
    // a - b is built as a + (-1)·b.
    return std::move(a) + -std::move(b);
}

double strength::fromPriority(double priority)
{
    // Priorities above required are capped at required.
    return std::min(priority, required);
}

// The strength is capped here as well, so no constraint is stronger than required.
Constraint::Constraint(Expression expression, Relation relation, double strength)
    : data_(std::make_shared<Data>(Data{std::move(expression), relation, std::min(strength, strength::required)}))
{
}

Constraint operator==(Expression a, Expression b)
{
    // For example, x == 100 becomes x - 100 == 0.
    return Constraint(std::move(a) - std::move(b), Relation::equal);
}

Constraint operator<=(Expression a, Expression b)
{
    return Constraint(std::move(a) - std::move(b), Relation::lessOrEqual);
}

Constraint operator>=(Expression a, Expression b)
{
    return Constraint(std::move(a) - std::move(b), Relation::greaterOrEqual);
}

Constraint operator|(Constraint c, double strength)
{
    // A fresh Data is made, so the result is a separate constraint from c, with c's expression and
    // relation.
    return Constraint(c.expression(), c.relation(), strength);
}

} // namespace kit::layout
