// What measuring a long name costs by its length: one word, so that every line is broken inside it, at a
// width of one point (a character a line, as a text view measures before it has a width) and at a tile's
// width. The figures grow in step with the length (laid out whole, 16384 characters at one point took
// 0.6 s and each doubling four times as long).

#include "kit/graphics/Text.h"
#include "kit/testing/Harness.h"
#include "kit/ui/TextView.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace kit;

namespace {

std::string longWord(size_t length)
{
    std::string name;
    name.reserve(length);
    while (name.size() < length)
        name += "AugustaNational";
    name.resize(length);
    return name;
}

void textViewSizeThatFits(benchmark::State& state, double width)
{
    Harness harness{DeviceProfile::phone()};
    auto view = std::make_shared<TextView>();
    view->setText(longWord(static_cast<size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(view->sizeThatFits({width, 0}));
    state.SetComplexityN(state.range(0));
}

void measureWrappedText(benchmark::State& state, double width)
{
    Harness harness{DeviceProfile::phone()};
    const std::string text = longWord(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(measureText(text, Font::systemFont(14), width, 0));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK_CAPTURE(textViewSizeThatFits, atOnePoint, 1.0)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)
    ->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_CAPTURE(textViewSizeThatFits, atATilesWidth, 160.0)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)
    ->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_CAPTURE(measureWrappedText, atOnePoint, 1.0)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)
    ->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
