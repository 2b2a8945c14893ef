// What changing the defaults costs the thread that changes them: a batch of 1000 changes as the editor
// and the project lists make them (a score list, a counter, a project's list), against a store in a
// temporary folder whose writer thread writes behind them. Beside it, one change that waits for its own
// write, as each change once did.

#include "kit/foundation/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace kit;

namespace {

namespace fs = std::filesystem;

constexpr int changesPerBatch = 1000;

class TemporaryStore {
public:
    TemporaryStore()
    {
        std::string pattern = (fs::temp_directory_path() / "tarvel-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        UserDefaults::resetStandard(folder_ / "tarvel" / "defaults.plist");
    }
    ~TemporaryStore()
    {
        UserDefaults::resetStandard(folder_ / "unused" / "defaults.plist");
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

private:
    fs::path folder_;
};

void makeChange(UserDefaults& defaults, std::vector<std::string>& scores, int n)
{
    switch (n % 3) {
    case 0:
        scores[size_t(n % 9)] = std::to_string(n % 10);
        defaults.set(scores, "scoreArray");
        break;
    case 1:
        defaults.set(n, "videosSaved");
        break;
    default:
        defaults.set(std::vector<std::string>(10, std::to_string(n % 7)), "Course " + std::to_string(n % 40) + "-scores");
        break;
    }
}

void BM_ThousandChanges(benchmark::State& state)
{
    TemporaryStore store;
    UserDefaults& defaults = UserDefaults::standard();
    std::vector<std::string> scores{"3", "4", "4", "6", "4", "5", "4", "3", "4", "0"};
    for (auto _ : state)
        for (int n = 0; n < changesPerBatch; ++n)
            makeChange(defaults, scores, n);
    defaults.flush();
}
BENCHMARK(BM_ThousandChanges)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneChangeWaitingForItsWrite(benchmark::State& state)
{
    TemporaryStore store;
    UserDefaults& defaults = UserDefaults::standard();
    std::vector<std::string> scores{"3", "4", "4", "6", "4", "5", "4", "3", "4", "0"};
    int n = 0;
    for (auto _ : state) {
        makeChange(defaults, scores, n++);
        defaults.flush();
    }
}
BENCHMARK(BM_OneChangeWaitingForItsWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
