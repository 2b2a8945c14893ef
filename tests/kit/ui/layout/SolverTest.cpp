/*
 * Tests for the layout constraint Solver. They cover small linear systems with expected answers,
 * the ordering of strengths, edit variables driven by suggestions, the refusal of conflicting,
 * duplicate or invalid constraints without disturbing the current solution, removal and re-adding,
 * a 200-item row solved exactly, and a long random run checked against a freshly built solver.
 * Variable values are read only after updateVariables, which the fixture's solved helper calls
 * before every read. Tests that loop over cases call reset between them so that each case starts
 * from an empty system.
 */
#include "kit/ui/layout/Solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <vector>


namespace kit::layout {
namespace {

using Constraints = std::vector<Constraint>;

class SolverTest : public ::testing::Test {
protected:
    // Adds a constraint the test expects to be accepted, and reports the solver's error
    // description if it is refused.
    void add(const Constraint& constraint)
    {
        auto result = solver.addConstraint(constraint);
        ASSERT_TRUE(result.ok()) << result.error().description();
    }
    void addAll(const Constraints& constraints)
    {
        for (const auto& c : constraints)
            add(c);
    }
    // Runs updateVariables first, so the value returned reflects every constraint and suggestion
    // made so far.
    double solved(const Variable& v)
    {
        solver.updateVariables();
        return v.value();
    }

    // One solver and three named variables shared by each test; z stays free of constraints until
    // a test constrains it.
    Solver solver;
    Variable x{"x"}, y{"y"}, z{"z"};
};

// One table row: a builder for constraints over x and y, and the values x and y must settle to.
struct SystemCase {
    const char* name;
    std::function<Constraints(Variable, Variable)> constraints;
    double x, y;
};

// Variable == Variable compares identity, so one side is written as an expression; a strength
// binds looser than a relation, so the relation is parenthesised.
const SystemCase systemCases[] = {
    {"constants", [](Variable x, Variable y) -> Constraints { return {x == 10, y == x + 5}; }, 10, 15},
    {"multipliers", [](Variable x, Variable y) -> Constraints { return {x * 2 == 30, y == x * 0.5 + 1}; }, 15, 8.5},
    {"two unknowns", [](Variable x, Variable y) -> Constraints { return {x + y == 100, x - y == 20}; }, 60, 40},
    {"pinned by inequalities", [](Variable x, Variable y) -> Constraints { return {x >= 10, x <= 10, y == 3 * x}; }, 10, 30},
    {"required beats 250", [](Variable x, Variable y) -> Constraints { return {(x == 100) | 250, x == 50, y == x + 0}; }, 50, 50},
    {"required inequality beats 750", [](Variable x, Variable y) -> Constraints { return {(x == 200) | 750, x <= 120, y >= x}; }, 120, 120},
    {"750 beats 250", [](Variable x, Variable y) -> Constraints { return {(x == 10) | 250, (x == 20) | 750, (y == 0) | 250}; }, 20, 0},
    {"errors add up within a level",
     [](Variable x, Variable y) -> Constraints { return {(x == 0) | 250, (x == 10) | 250, (x == 10) | 250, (y == 1) | 50}; }, 10, 1},
    {"repeated terms combine", [](Variable x, Variable y) -> Constraints { return {x + x == 10, y - x + y == 5}; }, 5, 5},
    {"zero coefficient ignored", [](Variable x, Variable y) -> Constraints { return {x * 0 + y == 5, x == 2, x * 0 == 0}; }, 2, 5},
};

// For example, in "errors add up within a level" the total error |x| + 2|x − 10| is 20 at x = 0
// but only 10 at x = 10, so the two equal-strength votes for 10 win.
TEST_F(SolverTest, SolvesSmallSystems)
{
    for (const auto& c : systemCases) {
        SCOPED_TRACE(c.name);
        solver.reset();
        addAll(c.constraints(x, y));
        EXPECT_NEAR(solved(x), c.x, 1e-9);
        EXPECT_NEAR(solved(y), c.y, 1e-9);
    }
}

TEST_F(SolverTest, OneStrongerConstraintOutweighsAnyNumberOfWeakerOnes)
{
    // The values sit on both sides of 50, 250, 750 and 1000, so every pair of neighbouring levels
    // is tried.
    const double priorities[] = {1, 2, 49, 50, 249, 250, 251, 500, 749, 750, 751, 998, 999};
    for (double weak : priorities) {
        for (double strong : priorities) {
            if (weak >= strong)
                continue;
            SCOPED_TRACE(testing::Message() << strong << " over " << weak);
            solver.reset();
            // Fifty copies at the weaker strength must still lose to one stronger constraint,
            // because errors are compared strength by strength and never summed across levels.
            for (int i = 0; i < 50; ++i)
                add((x == 0) | strength::fromPriority(weak));
            add((x == 100) | strength::fromPriority(strong));
            EXPECT_NEAR(solved(x), 100, 1e-9);
        }
    }
}

TEST_F(SolverTest, PrioritiesAboveRequiredAreRequired)
{
    // Any priority of 1000 or more maps to required.
    EXPECT_EQ(strength::fromPriority(1000), strength::required);
    EXPECT_EQ(strength::fromPriority(2000), strength::required);
    // A strength of 5000 written directly also acts as required, so the later required x == 6
    // cannot be satisfied and is refused.
    add((x == 5) | 5000);
    auto conflict = solver.addConstraint(x == 6);
    EXPECT_FALSE(conflict.ok());
}

TEST_F(SolverTest, EditVariableFollowsSuggestions)
{
    add(x >= 0);
    add(x <= 500);
    add(y == x + 10);
    add((x == 300) | 250);
    // The edit strength of 750 beats the 250 preference for 300 but not the required range 0..500.
    solver.addEditVariable(x, strength::fromPriority(750));
    EXPECT_TRUE(solver.hasEditVariable(x));

    struct Step {
        double suggestion, x, y;
    };
    // Suggestions outside the range are clamped: −20 gives 0 and 800 gives 500. In every step y
    // stays at x + 10.
    const Step steps[] = {{50, 50, 60}, {-20, 0, 10}, {499, 499, 509}, {800, 500, 510}, {42.5, 42.5, 52.5}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.suggestion);
        solver.suggestValue(x, step.suggestion);
        EXPECT_NEAR(solved(x), step.x, 1e-9);
        EXPECT_NEAR(solved(y), step.y, 1e-9);
    }

    // A NaN suggestion leaves x where the last valid suggestion put it, at 42.5.
    solver.suggestValue(x, std::numeric_limits<double>::quiet_NaN());
    EXPECT_NEAR(solved(x), 42.5, 1e-9);

    solver.removeEditVariable(x);
    EXPECT_FALSE(solver.hasEditVariable(x));
    // With the edit variable gone, only the 250-strength x == 300 is left to decide x within the
    // range.
    EXPECT_NEAR(solved(x), 300, 1e-9);
}

TEST_F(SolverTest, EditVariableStartsAtItsValueAndLosesToStrongerConstraints)
{
    add(x == y * 2);
    add((y <= 40) | 750);
    x.setValue(30);
    // The edit variable starts at x's current value of 30, so the solution stays at 30 until a
    // suggestion is made.
    solver.addEditVariable(x, strength::fromPriority(500));
    EXPECT_NEAR(solved(x), 30, 1e-9);
    solver.suggestValue(x, 200);
    // Reaching 200 would need y = 100, but y <= 40 at 750 outweighs the edit at 500. So y stops at
    // 40 and x = 2·40 = 80.
    EXPECT_NEAR(solved(x), 80, 1e-9);
    EXPECT_NEAR(solved(y), 40, 1e-9);

    // Suggesting a value for, or removing, a variable that is not being edited is tolerated and
    // leaves the solution as it was.
    solver.suggestValue(z, 5); // not an edit variable
    solver.removeEditVariable(z);
    EXPECT_NEAR(solved(x), 80, 1e-9);
}

// An existing system and a required constraint that cannot hold together with it.
struct ConflictCase {
    const char* name;
    std::function<Constraints(Variable, Variable)> existing;
    std::function<Constraint(Variable, Variable)> conflicting;
};

const ConflictCase conflictCases[] = {
    {"equal against equal", [](Variable x, Variable) -> Constraints { return {x == 10}; },
     [](Variable x, Variable) { return x == 20; }},
    {"inequality against inequality", [](Variable x, Variable) -> Constraints { return {x >= 10}; },
     [](Variable x, Variable) { return x <= 5; }},
    {"sum against bounds", [](Variable x, Variable y) -> Constraints { return {x + y == 10, x >= 6}; },
     [](Variable, Variable y) { return y >= 6; }},
    {"constant that is false", [](Variable, Variable) -> Constraints { return {}; },
     [](Variable x, Variable) { return x * 0 == 5; }},
    // Searching for a way to satisfy these moves x to its upper bound before giving up.
    {"beyond a range", [](Variable x, Variable) -> Constraints { return {x >= 0, x <= 100}; },
     [](Variable x, Variable) { return x >= 200; }},
    // The optimum is not unique here, so a failed attempt that moved the solution would show.
    {"loose system",
     [](Variable x, Variable y) -> Constraints { return {x >= 0, y >= 0, x + y >= 10, (x - y <= 100) | 250}; },
     [](Variable x, Variable y) { return x + y <= 5; }},
};

TEST_F(SolverTest, ConflictingRequiredConstraintIsRefusedAndChangesNothing)
{
    for (const auto& c : conflictCases) {
        SCOPED_TRACE(c.name);
        solver.reset();
        addAll(c.existing(x, y));
        // z is tied to x at 750, so any movement of x during a failed attempt would show in z as
        // well.
        add((z == x + 1) | 750);
        solver.updateVariables();
        const double before[] = {x.value(), y.value(), z.value()};

        Constraint conflicting = c.conflicting(x, y);
        auto result = solver.addConstraint(conflicting);
        // A refusal must name the domain and code, carry a non-empty description, and leave the
        // constraint out of the solver.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().domain, "Layout");
        EXPECT_EQ(result.error().code, static_cast<long>(SolverErrorCode::unsatisfiable));
        EXPECT_FALSE(result.error().localizedDescription.empty());
        EXPECT_FALSE(solver.hasConstraint(conflicting));

        solver.updateVariables();
        // Exact equality, not a tolerance: a refused constraint must leave each value bit-for-bit
        // unchanged.
        EXPECT_EQ(x.value(), before[0]);
        EXPECT_EQ(y.value(), before[1]);
        EXPECT_EQ(z.value(), before[2]);

        // The solver still works on top of the old state.
        add((z == 1000) | 999);
        // The solver must keep accepting constraints on top of the state it kept after the
        // refusal.
        EXPECT_NEAR(solved(z), 1000, 1e-9);
    }
}

TEST_F(SolverTest, DuplicateAndUnknownConstraints)
{
    Constraint c = x == 10;
    add(c);
    // Adding the same Constraint object a second time is refused with duplicateConstraint, and the
    // solution stays at 10.
    auto again = solver.addConstraint(c);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, static_cast<long>(SolverErrorCode::duplicateConstraint));
    EXPECT_NEAR(solved(x), 10, 1e-9);

    // Constraints are matched by identity, so removing a separately built x == 10 removes nothing.
    solver.removeConstraint(x == 10); // equal, but not the same constraint
    EXPECT_TRUE(solver.hasConstraint(c));
    EXPECT_NEAR(solved(x), 10, 1e-9);
}

TEST_F(SolverTest, RefusesNonFiniteOrStrengthlessConstraints)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A NaN coefficient, an infinite constant, and a zero, NaN or negative strength are each
    // refused as invalidConstraint.
    const Constraint invalid[] = {x * nan == 1, x == inf, (x == 1) | 0, (x == 1) | nan, (x >= 1) | -5};
    for (const auto& c : invalid) {
        auto result = solver.addConstraint(c);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, static_cast<long>(SolverErrorCode::invalidConstraint));
    }
    // The solver must still take a valid constraint after those refusals, solving it exactly to 3.
    add(x == 3);
    EXPECT_EQ(solved(x), 3);
}

TEST_F(SolverTest, RemoveAndReAdd)
{
    Constraint required = x == 50;
    Constraint strong = (x == 80) | 750;
    Constraint weak = (x >= 100) | 250;
    // Required 50 beats the 750 preference for 80, which beats the 250 wish for at least 100. Each
    // removal hands x to the next level down.
    addAll({weak, strong, required});
    EXPECT_NEAR(solved(x), 50, 1e-9);

    solver.removeConstraint(required);
    EXPECT_FALSE(solver.hasConstraint(required));
    EXPECT_NEAR(solved(x), 80, 1e-9);
    solver.removeConstraint(strong);
    EXPECT_NEAR(solved(x), 100, 1e-9);

    add(required);
    add(strong);
    EXPECT_NEAR(solved(x), 50, 1e-9);
    solver.removeConstraint(required);
    // Removing a constraint that has already been removed has no effect; x stays at 80.
    solver.removeConstraint(required);
    EXPECT_NEAR(solved(x), 80, 1e-9);
}

TEST_F(SolverTest, RedundantConstraintsCanBeRemovedOneByOne)
{
    Constraint a = x == 10;
    Constraint b = x == 10;
    Constraint c = y == Expression(x);
    Constraint d = y == 10;
    Constraint e = x <= 10;
    // a and b repeat the same requirement and e is implied by them. Each must be accepted, and
    // each can then be removed on its own.
    addAll({a, b, c, d, e});
    EXPECT_NEAR(solved(y), 10, 1e-9);
    for (const auto& removed : {a, d, e, b}) {
        solver.removeConstraint(removed);
        // x remains 10 while a, d, e or b still pins it. Once b, the last of these, is gone,
        // nothing fixes x and it is expected at 0, with y following it through c.
        EXPECT_NEAR(solved(x), removed == b ? 0 : 10, 1e-9);
        EXPECT_NEAR(solved(y), solved(x), 1e-9);
    }
    add(x == 7);
    EXPECT_NEAR(solved(y), 7, 1e-9);
}

// A row of 200 items, each 30 wide unless squeezed, 8 apart, filling a 10,000-point container; the
// middle item hugs less and takes the space left over.
TEST_F(SolverTest, StackOfTwoHundredItemsIsSolvedExactly)
{
    const int count = 200;
    std::vector<Variable> left(count), width(count);
    add(left[0] == 0);
    for (int i = 0; i < count; ++i) {
        add(width[i] >= 0);
        // Only the middle item hugs at 250; every other item holds its width of 30 at 750, so the
        // middle one absorbs the slack.
        add((width[i] == 30) | (i == 100 ? 250 : 750));
        if (i > 0)
            add(left[i] == left[i - 1] + width[i - 1] + 8);
    }
    Constraint trailing = left[count - 1] + width[count - 1] == 10000;
    add(trailing);

    solver.updateVariables();
    double expectedLeft = 0;
    for (int i = 0; i < count; ++i) {
        // The middle width is 10000 − 199·30 − 199·8 = 10000 − 5970 − 1592 = 2438. With integer
        // coefficients the values are checked exactly.
        double expectedWidth = i == 100 ? 10000 - 199 * 30 - 199 * 8 : 30;
        ASSERT_EQ(left[i].value(), expectedLeft) << i;
        ASSERT_EQ(width[i].value(), expectedWidth) << i;
        expectedLeft += expectedWidth + 8;
    }

    solver.removeConstraint(trailing);
    solver.updateVariables();
    EXPECT_EQ(width[100].value(), 30);
    // Without the trailing edge, every item is 30 wide, so the last left edge is 199·(30 + 8) =
    // 7562.
    EXPECT_EQ(left[count - 1].value(), 199 * 38);
}

// The total error at each strength, strongest first: what the solver minimises, lexicographically.
std::map<double, double, std::greater<>> errorsByStrength(const std::vector<Constraint>& constraints)
{
    // Each constraint is read as its expression compared with zero. An equality's error is
    // |value|, a <= constraint's error is any positive value, and a >= constraint's error is any
    // negative value. Required constraints are left out.
    std::map<double, double, std::greater<>> errors;
    for (const auto& c : constraints) {
        if (c.strength() == strength::required)
            continue;
        double value = c.expression().value();
        double error = c.relation() == Relation::equal ? std::abs(value)
            : c.relation() == Relation::lessOrEqual    ? std::max(value, 0.0)
                                                       : std::max(-value, 0.0);
        errors[c.strength()] += error;
    }
    return errors;
}

// Random feasible systems under random additions, removals and suggestions: after every step the
// required constraints hold, the errors are as small as in a solver built afresh, and a refused
// constraint leaves every value exactly as it was. Coefficients stay small integers, as in layouts.
TEST_F(SolverTest, RandomChangesKeepTheSolutionFeasibleAndOptimal)
{
    // A fixed seed makes the 300 steps repeat identically on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    const int count = 12;
    std::vector<Variable> vars(count);
    // A hidden point in [−100, 100] for each variable. Every required constraint is built to hold
    // at it, which keeps the system feasible.
    std::vector<double> point(count);
    for (auto& p : point)
        p = 100 * unit(random);

    // Three terms over randomly chosen variables, with integer coefficients from −4 to 4. A
    // variable may repeat and a coefficient may be 0. atPoint receives the expression's value at
    // the hidden point.
    auto randomExpression = [&](double& atPoint) {
        Expression e;
        atPoint = 0;
        for (int t = 0; t < 3; ++t) {
            int i = static_cast<int>(random() % count);
            double k = std::round(4 * unit(random));
            e = e + vars[i] * k;
            atPoint += k * point[i];
        }
        return e;
    };
    // Solves, then copies every variable's value, so two states can be compared exactly.
    auto snapshot = [&] {
        solver.updateVariables();
        std::vector<double> values;
        for (auto& v : vars)
            values.push_back(v.value());
        return values;
    };

    const double editStrength = 500;
    solver.addEditVariable(vars[0], editStrength);
    double suggestion = vars[0].value();
    std::vector<Constraint> required, added;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        // Action 0 removes a constraint, 1 tries a contradiction, 2 makes a new suggestion, and 3
        // to 6 add a new constraint.
        unsigned action = random() % 7;
        if (action == 0 && !added.empty()) {
            size_t index = random() % added.size();
            solver.removeConstraint(added[index]);
            std::erase(required, added[index]);
            added.erase(added.begin() + static_cast<long>(index));
        } else if (action == 1 && !required.empty()) {
            // The opposite of a required constraint, off by one.
            const Constraint& held = required[random() % required.size()];
            // Every required constraint keeps this expression at or below zero, so requiring it to
            // be at least 1 can never be satisfied.
            Expression e = held.relation() == Relation::greaterOrEqual ? -held.expression() : held.expression();
            auto before = snapshot();
            ASSERT_FALSE(solver.addConstraint(e >= 1).ok());
            ASSERT_EQ(snapshot(), before);
        } else if (action == 2) {
            suggestion = 200 * unit(random);
            solver.suggestValue(vars[0], suggestion);
        } else {
            // Required constraints hold at the point, so the system stays feasible.
            double atPoint = 0;
            Expression e = randomExpression(atPoint);
            double strength = unit(random) > 0 ? 750 : 250;
            // Action 3 adds a <= with slack from 0 to 10 above the value at the point, and action
            // 4 an equality at that value; both are required. Actions 5 and 6 may miss the point,
            // because they are given a strength of 750 or 250.
            Constraint c = action == 3 ? (e <= atPoint + 10 * std::abs(unit(random)))
                : action == 4          ? (e == atPoint)
                : action == 5          ? ((e == 50 * unit(random)) | strength)
                                       : ((e >= 50 * unit(random)) | strength);
            ASSERT_TRUE(solver.addConstraint(c).ok());
            added.push_back(c);
            if (c.strength() == strength::required)
                required.push_back(c);
        }

        auto judged = added;
        // The edit counts as an equality at its strength, so a suggestion that was not met adds to
        // the error at 500.
        judged.push_back((vars[0] == suggestion) | editStrength);
        Solver fresh;
        for (const auto& c : added)
            ASSERT_TRUE(fresh.addConstraint(c).ok());
        fresh.addEditVariable(vars[0], editStrength);
        fresh.suggestValue(vars[0], suggestion);
        fresh.updateVariables();
        // The variables hold the values the last solver to update wrote. So the reference errors
        // must be read here, before solver.updateVariables overwrites them.
        auto best = errorsByStrength(judged);

        solver.updateVariables();
        // Each required constraint is either a <= or an equality, so the check tolerates 1e-6.
        for (const auto& c : required) {
            double value = c.expression().value();
            if (c.relation() == Relation::lessOrEqual)
                ASSERT_LE(value, 1e-6);
            else
                ASSERT_NEAR(value, 0, 1e-6);
        }
        auto errors = errorsByStrength(judged);
        // At each strength the error must match the freshly built solver's within a tolerance
        // relative to its size.
        for (auto [strength, error] : best)
            ASSERT_NEAR(errors[strength], error, 1e-6 * (1 + error)) << "at strength " << strength;
    }
}

} // namespace
} // namespace kit::layout
