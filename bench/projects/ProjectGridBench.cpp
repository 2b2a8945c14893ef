// "Saved Scorecards" holding 1000 projects with their pictures, scrolled by 40 points a frame (one
// frame: the new offset, the layout pass that brings tiles in and out, and a picture of the window at
// the phone's scale). The counters say how many tiles exist while it scrolls.

#include "kit/testing/Harness.h"
#include "kit/ui/NavigationController.h"
#include "src/projects/ProjectNames.h"
#include "src/projects/SavedCoursesViewController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace kit;

namespace {

constexpr int projects = 1000;
constexpr double scrollPerFrame = 40;

struct Grid {
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<tarvel::SavedCoursesViewController> screen = std::make_shared<tarvel::SavedCoursesViewController>();
    std::shared_ptr<Window> window = harness.makeWindow(std::make_shared<NavigationController>(screen));
    size_t mostTiles = 0;

    Grid()
    {
        harness.advance(0.5);
        for (int i = 0; i < projects; ++i) {
            std::string name = "Course " + std::to_string(i + 1);
            screen->data.push_back(name);
            screen->imageDict[name] = tarvel::projectImageName(i % (tarvel::lastProjectImageNumber + 1));
        }
        screen->searchData = screen->data;
        screen->collectionView->reloadData();
        window->layoutWindow();
    }

    void scroll(int frame)
    {
        CollectionView& grid = *screen->collectionView;
        double range = grid.maximumContentOffset().y;
        double y = std::fmod(frame * scrollPerFrame, 2 * range);
        grid.setContentOffset({0, y <= range ? y : 2 * range - y});
        window->layoutWindow();
        mostTiles = std::max(mostTiles, grid.visibleCells().size());
    }
};

void scrollLayoutAndDraw(benchmark::State& state)
{
    Grid grid;
    int frame = 0;
    for (auto _ : state) {
        grid.scroll(++frame);
        benchmark::DoNotOptimize(grid.window->render());
    }
    state.counters["projects"] = projects;
    state.counters["most tiles"] = static_cast<double>(grid.mostTiles);
    state.SetItemsProcessed(state.iterations());
}

void scrollAndLayout(benchmark::State& state)
{
    Grid grid;
    int frame = 0;
    for (auto _ : state)
        grid.scroll(++frame);
    state.counters["most tiles"] = static_cast<double>(grid.mostTiles);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(scrollLayoutAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollAndLayout)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
