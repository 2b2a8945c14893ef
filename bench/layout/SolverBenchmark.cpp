/*
 * Benchmarks the layout solver on one shared system of constraints, built once by Screen and then
 * solved four ways: added whole to a fresh Solver and solved, one constraint swapped out and back
 * in, and a suggested value on an edit variable that is either the container width or one row's
 * height. Each benchmark adds Screen's constraints to its own Solver through addTo, and reads a
 * variable's value only after updateVariables.
 */
#include "kit/ui/layout/Solver.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace kit::layout;

// A screen of 200 rows stacked in a container, five constraints each: the kind of system the
// view system hands the solver, about a thousand constraints in all.
struct Screen {
    // 200 rows at five constraints each gives 1000 constraints, the figure reported under the
    // "constraints" counter.
    static constexpr int rowCount = 200;

    struct Row {
        Variable left, top, width, height;
    };

    Variable containerWidth{"container.width"};
    std::vector<Row> rows = std::vector<Row>(rowCount);
    std::vector<Constraint> constraints;

    Screen()
    {
        for (int i = 0; i < rowCount; ++i) {
            const Row& row = rows[i];
            // Each row's top follows the row above it, and row 0 follows 0. With every height at
            // 44, row 0's top is 8, row 1's top is 8 + 44 + 8 = 60, and row 2's top is 112.
            Expression previousBottom = i == 0 ? Expression(0) : rows[i - 1].top + rows[i - 1].height;
            constraints.push_back(row.left == 16);
            constraints.push_back(row.top == previousBottom + 8);
            // This constraint and the next one carry a value after |, unlike the other three
            // constraints of the row.
            constraints.push_back((row.left + row.width == containerWidth - 16) | 750);
            constraints.push_back((row.height == 44) | 250);
            // The lower bound cycles through 30, 34 and 38 as i goes 0, 1, 2, 3…
            constraints.push_back(row.height >= 30 + (i % 3) * 4);
        }
    }

    // Adds every constraint of the screen on each call and discards each result, so a given Solver
    // should get this only once.
    void addTo(Solver& solver)
    {
        for (const auto& c : constraints)
            (void)solver.addConstraint(c);
    }
};

void BM_BuildAndSolveScreen(benchmark::State& state)
{
    Screen screen;
    for (auto _ : state) {
        Solver solver;
        // The edit variable is registered before the constraints that use containerWidth, as in
        // BM_SuggestContainerWidth.
        solver.addEditVariable(screen.containerWidth, strength::fromPriority(999));
        screen.addTo(solver);
        solver.updateVariables();
        benchmark::DoNotOptimize(screen.rows.back().top.value());
    }
    state.counters["constraints"] = static_cast<double>(screen.constraints.size());
}
BENCHMARK(BM_BuildAndSolveScreen)->Unit(benchmark::kMillisecond);

// Changing a constraint's constant the way the view system does it: remove, then add the new one.
void BM_ChangeOneConstant(benchmark::State& state)
{
    Screen screen;
    Solver solver;
    screen.addTo(solver);
    const Screen::Row& middle = screen.rows[Screen::rowCount / 2];
    // A second height constraint on the middle row, beside the one addTo already added. Because
    // height starts at 44, the first iteration removes this one and adds a 60 at 750.
    Constraint current = (middle.height == 44) | 250;
    (void)solver.addConstraint(current);
    double height = 44;
    for (auto _ : state) {
        height = height == 44 ? 60 : 44;
        solver.removeConstraint(current);
        current = (middle.height == height) | 750;
        (void)solver.addConstraint(current);
        solver.updateVariables();
        benchmark::DoNotOptimize(screen.rows.back().top.value());
    }
}
BENCHMARK(BM_ChangeOneConstant)->Unit(benchmark::kMicrosecond);

// A dragged size: one edit variable that every row's width follows.
void BM_SuggestContainerWidth(benchmark::State& state)
{
    Screen screen;
    Solver solver;
    solver.addEditVariable(screen.containerWidth, strength::fromPriority(999));
    screen.addTo(solver);
    double width = 390;
    for (auto _ : state) {
        // Alternates the suggested width between 390 and 800, so each iteration is a real change.
        width = width == 390 ? 800 : 390;
        solver.suggestValue(screen.containerWidth, width);
        solver.updateVariables();
        benchmark::DoNotOptimize(screen.rows.back().width.value());
    }
}
BENCHMARK(BM_SuggestContainerWidth)->Unit(benchmark::kMicrosecond);

// One row's height suggested: everything below it moves.
void BM_SuggestOneRowHeight(benchmark::State& state)
{
    Screen screen;
    Solver solver;
    screen.addTo(solver);
    // Row 100 sits in the middle, so the 99 rows below it are moved by each suggestion.
    const Variable& height = screen.rows[Screen::rowCount / 2].height;
    solver.addEditVariable(height, strength::fromPriority(750));
    double value = 44;
    for (auto _ : state) {
        value = value == 44 ? 80 : 44;
        solver.suggestValue(height, value);
        solver.updateVariables();
        benchmark::DoNotOptimize(screen.rows.back().top.value());
    }
}
BENCHMARK(BM_SuggestOneRowHeight)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
