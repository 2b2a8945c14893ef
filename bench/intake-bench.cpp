// The media panel taking a movie of a real round's size: a 4 GB movie file pasted from the clipboard and
// picked in the files source, through the real panel, pasteboard and copies; and an exported movie of
// 2 GB saved into the library. Each is set against `cp` of the same file on the same disk.
//
// What it checks, and says with PASS or FAIL:
//   peak resident memory during a paste or a pick grows by at most 64 MB over the idle program;
//   the main thread's longest call while the copy runs is under 16 ms;
//   the copy takes at most 1.2 times as long as `cp`;
//   the library save takes at most 5 % of `cp` where the library shares the file system.
//
// usage: tarvel-bench-intake [--folder PATH] [--runs N]
// The movies are written once into PATH (default: the cache folder's tarvel/bench): a fixture movie
// padded to 4 GB with 1 GB of data and a hole, and one of 2 GB of data.

#include "bench/BenchArguments.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/GlobalQueue.h"
#include "kit/photos/AssetChangeRequest.h"
#include "kit/photos/PhotoLibrary.h"
#include "kit/testing/ClipboardOwnerStandIn.h"
#include "kit/testing/media/MediaFixtures.h"
#include "tests/src/media/MediaTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Panel = tarvel::UploadContainerView;

constexpr long long megabyte = 1LL << 20;
constexpr long long gigabyte = 1LL << 30;
constexpr double frameBudgetMilliseconds = 16;
constexpr long long memoryBudget = 64 * megabyte;
constexpr double copyRatioBudget = 1.2;
constexpr double saveShareBudget = 0.05;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long long statusValue(const char* key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(std::string(key).size())) * 1024;
    }
    return -1;
}

// Linux's peak resident size starts again from what is resident now.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// `size` bytes: the fixture movie, then `data` bytes of written data, then a hole.
void writePaddedMovie(const fs::path& path, long long size, long long data)
{
    if (fs::exists(path) && (long long)fs::file_size(path) == size)
        return;
    std::printf("writing %s ...\n", path.c_str());
    fs::path partial = path.string() + ".partial";
    fs::copy_file(kit::testing::MediaFixtures::path(kit::testing::Fixture::landscape), partial,
                  fs::copy_options::overwrite_existing);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::app);
        std::vector<char> block(4 * megabyte);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = char(i * 2654435761u >> 24);
        for (long long written = 0; written < data; written += (long long)block.size())
            out.write(block.data(), std::streamsize(block.size()));
    }
    fs::resize_file(partial, size);
    fs::rename(partial, path);
}

// Both sides start with nothing waiting to be written, and neither waits for the disk at its end.
void flushWrites()
{
    if (std::system("sync") != 0)
        std::fprintf(stderr, "sync failed\n");
}

// `cp` of the file into the folder, in milliseconds; the copy is removed again.
double timeCp(const fs::path& file, const fs::path& folder)
{
    const fs::path copy = folder / "cp-copy.mov";
    fs::remove(copy);
    flushWrites();
    std::string command = "cp '" + file.string() + "' '" + copy.string() + "'";
    auto start = Clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "cp failed\n");
        std::exit(1);
    }
    double elapsed = millisecondsSince(start);
    fs::remove(copy);
    flushWrites();
    return elapsed;
}

struct Measured {
    double milliseconds = 0;
    double longestMainThreadCall = 0;
    long long memoryGrowth = 0;
    bool delivered = false;
};

// Runs the main thread as the window does (a pass of the run loop every frame, the clock moving on) from
// `start` until the panel has delivered, timing each pass and `start` itself.
Measured measure(kit::Harness& harness, tarvel::testing::PanelOnScreen& shown, const std::function<void()>& start)
{
    Measured measured;
    for (int settle = 0; settle < 10; ++settle)
        harness.advance(1.0 / 60);
    flushWrites();
    const long long idle = statusValue("VmRSS:");
    resetPeakMemory();
    auto began = Clock::now();
    auto pass = [&](const std::function<void()>& call) {
        auto callStart = Clock::now();
        call();
        measured.longestMainThreadCall = std::max(measured.longestMainThreadCall, millisecondsSince(callStart));
    };
    pass(start);
    while (shown.results.empty() && millisecondsSince(began) < 600000) {
        pass([&] { harness.advance(1.0 / 60); });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    measured.milliseconds = millisecondsSince(began);
    measured.memoryGrowth = statusValue("VmHWM:") - idle;
    measured.delivered = !shown.results.empty() && shown.results.front().video();
    return measured;
}

bool report(const char* what, const Measured& measured, double cpMilliseconds)
{
    const double ratio = measured.milliseconds / cpMilliseconds;
    const bool memoryOk = measured.memoryGrowth <= memoryBudget;
    const bool mainOk = measured.longestMainThreadCall < frameBudgetMilliseconds;
    const bool copyOk = ratio <= copyRatioBudget;
    std::printf("%-6s delivered %-3s  %8.0f ms (cp %6.0f ms, %.2fx) %s  peak memory +%5.1f MB %s  longest main-thread call %5.1f ms %s\n",
                what, measured.delivered ? "yes" : "no", measured.milliseconds, cpMilliseconds, ratio,
                copyOk ? "PASS" : "FAIL", double(measured.memoryGrowth) / megabyte, memoryOk ? "PASS" : "FAIL",
                measured.longestMainThreadCall, mainOk ? "PASS" : "FAIL");
    return measured.delivered && memoryOk && mainOk && copyOk;
}

void removeCopies()
{
    tarvel::testing::removeTemporaryCopies();
}

bool benchPasteAndPick(kit::Harness& harness, const fs::path& movie, const fs::path& folder, int runs)
{
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        const double cp = timeCp(movie, folder);
        {
            kit::testing::ClipboardOwnerStandIn owner({}, {kit::URL::fileURLWithPath(movie.string())});
            tarvel::testing::PanelOnScreen shown(harness, Panel::Kind::both, Panel::ClipboardMode::check);
            harness.advance(0.8);
            Measured pasted = measure(harness, shown, [&] { harness.tap(*shown.panel->fromClipboardButton); });
            ok = report("paste", pasted, cp) && ok;
        }
        removeCopies();
        {
            tarvel::testing::PanelOnScreen shown(harness, Panel::Kind::both, Panel::ClipboardMode::off);
            harness.tap(*shown.panel->fromFilesButton);
            harness.advance(1);
            Measured picked = measure(harness, shown, [&] { harness.answerDocumentPicker(movie.string()); });
            ok = report("pick", picked, cp) && ok;
            harness.advance(1);
        }
        removeCopies();
    }
    return ok;
}

// An export's movie in the temporary folder, saved as the result screen saves it.
bool benchLibrarySave(kit::Harness& harness, const fs::path& exported, int runs)
{
    bool ok = true;
    const fs::path library = kit::PhotoLibrary::libraryFolder().path();
    fs::create_directories(library);
    for (int run = 0; run < runs; ++run) {
        const double cp = timeCp(exported, library);
        std::atomic<bool> finished = false, succeeded = false;
        flushWrites();
        auto start = Clock::now();
        kit::PhotoLibrary::shared().performChanges(
            [url = kit::URL::fileURLWithPath(exported.string())] { kit::AssetChangeRequest::creationRequestForAssetFromVideo(url); },
            [&](bool success, std::optional<kit::Error>) {
                succeeded = success;
                finished = true;
            });
        while (!finished)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const double saved = millisecondsSince(start);
        harness.runPending();
        const double share = saved / cp;
        const bool pass = succeeded && share <= saveShareBudget;
        std::printf("save   %s  %8.2f ms (cp %6.0f ms, %.2f %%) %s\n", succeeded ? "saved" : "FAILED", saved, cp,
                    share * 100, pass ? "PASS" : "FAIL");
        ok = ok && pass;
        for (const auto& entry : fs::directory_iterator(library))
            fs::remove(entry.path());
        harness.advance(1); // the next save's name is of a new second
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const tarvel::bench::CommandLine commandLine("usage: tarvel-bench-intake [--folder PATH] [--runs N]");
    fs::path folder;
    int runs = 2;
    commandLine.parse(argc, argv, [&](const std::string& option, const std::string& value) {
        if (option == "--folder")
            folder = value;
        else if (option == "--runs")
            runs = std::max(1, std::atoi(value.c_str()));
        else
            return false;
        return true;
    });
    if (folder.empty()) {
        const char* cache = std::getenv("XDG_CACHE_HOME");
        folder = (cache && *cache ? fs::path(cache) : fs::path(std::getenv("HOME")) / ".cache") / "tarvel" / "bench";
    }
    fs::create_directories(folder);
    const fs::path pasted = folder / "intake-4GB.mov";
    const fs::path exported = folder / "intake-export-2GB.mov";
    writePaddedMovie(pasted, 4 * gigabyte, gigabyte);
    writePaddedMovie(exported, 2 * gigabyte, 2 * gigabyte - 8 * megabyte);

    kit::Harness harness{kit::DeviceProfile::phone()};
    // The harness's home is on the folder's file system, as the cache and the pictures folder are.
    std::printf("movie %s (4 GB: 1 GB of data, the rest a hole), export %s (2 GB of data)\n", pasted.c_str(),
                exported.c_str());
    bool ok = benchPasteAndPick(harness, pasted, kit::FileManager::defaultManager().temporaryDirectory().path(), runs);
    const fs::path staged = fs::path(kit::FileManager::defaultManager().temporaryDirectory().path()) / "export.mov";
    if (!kit::FileManager::defaultManager().copyItem(kit::URL::fileURLWithPath(exported.string()),
                                                     kit::URL::fileURLWithPath(staged.string()))) {
        std::fprintf(stderr, "could not stage the export\n");
        return 1;
    }
    ok = benchLibrarySave(harness, staged, runs) && ok;
    std::printf("%s\n", ok ? "all within bounds" : "OUT OF BOUNDS");
    return ok ? 0 : 1;
}
