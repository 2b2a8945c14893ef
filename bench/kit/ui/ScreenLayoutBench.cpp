// A screen of about 200 views (a card of 20 rows of 9 labels in stack views), laid out and drawn in full
// once per iteration: each pass changes the card's width, so every row and label moves.

#include "kit/testing/Harness.h"
#include "kit/ui/Label.h"
#include "kit/ui/StackView.h"
#include "kit/ui/ViewController.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace kit;

namespace {

// Members are initialised in declaration order: the window comes from the harness, which must
// already exist, so the harness stays first.
struct Screen {
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    // Kept so that relayout can change the card's width after the constraints are active.
    std::shared_ptr<LayoutConstraint> width;
    size_t viewCount = 0;

    Screen()
    {
        auto& root = *window->rootViewController()->view();
        root.setBackgroundColor(Color::systemGray6());
        auto card = std::make_shared<StackView>();
        card->setTranslatesAutoresizingMaskIntoConstraints(false);
        card->setAxis(LayoutAxis::vertical);
        card->setBackgroundColor(Color::black());
        card->setCornerRadius(4);
        card->setClipsToBounds(true);
        // 20 rows of 9 labels make 180 labels, plus 20 row stacks, the card and the window's own
        // views: about 200.
        for (int row = 0; row < 20; ++row) {
            auto line = std::make_shared<StackView>();
            line->setDistribution(StackView::Distribution::fillEqually);
            for (int column = 0; column < 9; ++column) {
                auto cell = std::make_shared<Label>(std::to_string(row * 9 + column));
                cell->setFont(Font::boldSystemFont(14));
                cell->setTextColor(Color::white());
                cell->setTextAlignment(TextAlignment::center);
                line->addArrangedSubview(cell);
            }
            // Fixed 25-point rows give the card a height of 500 points from its content alone.
            line->heightAnchor().constraintEqualToConstant(25)->setActive(true);
            card->addArrangedSubview(line);
        }
        root.addSubview(card);
        width = card->widthAnchor().constraintEqualToConstant(351);
        // Width, top offset and horizontal centre fix the card's position. Its height comes from
        // the arranged rows.
        LayoutConstraint::activate({width,
                                    card->topAnchor().constraintEqualTo(root.safeAreaLayoutGuide().topAnchor(), 32),
                                    card->centerXAnchor().constraintEqualTo(root.centerXAnchor())});
        window->layoutWindow();
        // Counted after the first layout, so the count includes every view the window holds at
        // that point.
        viewCount = harness.findViews<View>().size();
    }

    // Callers pass 1, 2, 3 and so on. The first pass sets 351, equal to the initial constant, and
    // later passes alternate 340 and 351.
    void relayout(int iteration) { width->setConstant(iteration % 2 ? 351 : 340); }
};

void layoutAndDraw(benchmark::State& state)
{
    Screen screen;
    int iteration = 0;
    for (auto _ : state) {
        screen.relayout(++iteration);
        screen.window->layoutWindow();
        // DoNotOptimize keeps the rendered result so the draw is not discarded.
        benchmark::DoNotOptimize(screen.window->render());
    }
    state.counters["views"] = static_cast<double>(screen.viewCount);
    state.SetItemsProcessed(state.iterations());
}

void layoutOnly(benchmark::State& state)
{
    Screen screen;
    int iteration = 0;
    for (auto _ : state) {
        screen.relayout(++iteration);
        screen.window->layoutWindow();
    }
    state.counters["views"] = static_cast<double>(screen.viewCount);
    state.SetItemsProcessed(state.iterations());
}

// Building the screen and its first layout: every constraint enters the solver.
void buildAndFirstLayout(benchmark::State& state)
{
    for (auto _ : state) {
        // The Screen is built and destroyed inside the timed loop, so its teardown is measured
        // too.
        Screen screen;
        benchmark::DoNotOptimize(screen.viewCount);
    }
    state.SetItemsProcessed(state.iterations());
}

void drawOnly(benchmark::State& state)
{
    Screen screen;
    // No width change happens here, so every pass draws the same laid-out tree.
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.window->render());
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Registration order sets run order: buildAndFirstLayout runs last even though it is defined
// before drawOnly.
BENCHMARK(layoutAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(layoutOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(drawOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(buildAndFirstLayout)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
