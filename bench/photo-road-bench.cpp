// A phone's largest photo through the whole photo road: picked in the files source of the media screen,
// shown on the result screen, exported with the card drawn in at the photo's own size and saved to the
// library. Says the peak resident memory of the road over the idle program, and how long each part took.
//
// usage: tarvel-bench-photo-road [--folder PATH] [--width W --height H] [--format jpg|heic]
// The photo is written once into PATH (default: the cache folder's tarvel/bench) before anything is
// measured; a second run finds it there.

#include "bench/BenchArguments.h"
#include "kit/testing/PictureFixtures.h"
#include "src/media/AddVideoViewController.h"
#include "src/app/AppDelegate.h"
#include "src/app/ApplicationManifest.h"
#include "tests/src/export/ResultScreenTestSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double megabyte = 1 << 20;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double residentPeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024 / megabyte;
    return -1;
}

// Linux's peak resident size starts again from what is resident now.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace

int main(int argc, char** argv)
{
    tarvel::bench::CommandLine commandLine(
        "usage: tarvel-bench-photo-road [--folder PATH] [--width W --height H] [--format jpg|heic]");
    const char* cache = std::getenv("XDG_CACHE_HOME");
    fs::path folder = (cache && *cache ? fs::path(cache) : fs::path(std::getenv("HOME")) / ".cache") / "tarvel" / "bench";
    kit::testing::PictureRecipe recipe{12000, 9000};
    std::string format = "jpg";
    commandLine.parse(argc, argv, [&](const std::string& option, const std::string& value) {
        if (option == "--folder")
            folder = value;
        else if (option == "--width")
            recipe.width = std::stoi(value);
        else if (option == "--height")
            recipe.height = std::stoi(value);
        else if (option == "--format")
            format = value;
        else
            return false;
        return true;
    });
    fs::create_directories(folder);
    fs::path photo = folder / ("photo-" + std::to_string(recipe.width) + "x" + std::to_string(recipe.height) + "." + format);
    if (!fs::exists(photo)) {
        std::printf("writing %s ...\n", photo.c_str());
        if (auto written = kit::testing::writeFixturePicture(photo.string(), recipe); !written) {
            std::fprintf(stderr, "%s\n", written.error().localizedDescription.c_str());
            return 1;
        }
    }

    kit::Harness harness;
    tarvel::registerApplicationManifest();
    harness.launch([] { return std::make_shared<tarvel::AppDelegate>(); });
    harness.advance(0.5);
    auto media = std::make_shared<tarvel::AddVideoViewController>();
    media->selectedHoles = 9;
    media->screenshotsWhite = tarvel::testing::scorecardFrames(9, kit::Color::white());
    media->screenshotsBlack = tarvel::testing::scorecardFrames(9, kit::Color::black());
    harness.window()->rootViewController()->asNavigationController()->pushViewController(media, true);
    harness.advance(1);
    double idle = residentPeakMegabytes();
    resetPeakMemory();

    auto started = Clock::now();
    harness.tap(*media->uploadView->fromFilesButton);
    harness.advance(1);
    if (!harness.answerDocumentPicker(photo.string())) {
        std::fprintf(stderr, "the files source opened no picker\n");
        return 1;
    }
    harness.advance(1);
    auto result = tarvel::testing::findResultScreen(harness);
    if (!result || !result->pickedImage) {
        std::fprintf(stderr, "the photo was not taken\n");
        return 1;
    }
    double picked = secondsSince(started);
    double pickPeak = residentPeakMegabytes();
    started = Clock::now();
    auto saved = tarvel::testing::exportFromResultScreen(harness, *result, 0, 600);
    double exported = secondsSince(started);
    if (!saved.ended || saved.newFiles.size() != 1) {
        std::fprintf(stderr, "the export did not save the photo\n");
        return 1;
    }
    double roadPeak = residentPeakMegabytes();
    std::printf("photo %d x %d (%.1f MP) %s, %.1f MB on disk\n", recipe.width, recipe.height,
                recipe.width * double(recipe.height) / 1e6, format.c_str(), fs::file_size(photo) / megabyte);
    std::printf("idle program: %.0f MB resident\n", idle);
    std::printf("pick to result screen: %.2f s, peak %.0f MB\n", picked, pickPeak);
    std::printf("export (5 s card included): %.2f s, peak of the whole road %.0f MB (%.0f MB over idle)\n", exported,
                roadPeak, roadPeak - idle);
    std::printf("one full-size picture: %.0f MB\n", recipe.width * double(recipe.height) * 4 / megabyte);
    return 0;
}
