// Runs the movie export as the result screen does, for benchmarks and for checking output by hand:
//   tarvel-export --input IN --output OUT.mov --render WxH [--fps N] --fractions fx,fy,fw,fh
//                 --overlay IMAGE.png@SECONDS [--overlay IMAGE.png@SECONDS ...]
// Each overlay image shows from its start second (the first from the start of the video) until the next
// one's; the last stays to the end.

#include "bench/BenchArguments.h"
#include "kit/graphics/Image.h"
#include "kit/media/ExportSession.h"
#include "kit/media/export/ExportPlanCheck.h"
#include "src/export/OverlayVideoExport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using tarvel::bench::numbers;

std::atomic<bool> interrupted = false;

void interrupt(int)
{
    interrupted = true;
}

struct Overlay {
    std::string path;
    double seconds = 0;
};

struct Arguments {
    std::string input;
    std::string output;
    int width = 0, height = 0;
    int fps = 30;
    tarvel::OverlayFractions fractions{0, 0, 1, 0.2};
    std::vector<Overlay> overlays;
};

constexpr const char* usageLine = "usage: tarvel-export --input IN --output OUT.mov --render WxH [--fps N] "
                                  "--fractions fx,fy,fw,fh --overlay IMAGE.png@SECONDS [--overlay ...]\n";
// Where the export's frame duration, 1/N s, is still a frame rate anybody plays.
constexpr double maximumFps = 1000;

[[noreturn]] void usage(const std::string& problem)
{
    std::fprintf(stderr, "%s\n%s", problem.c_str(), usageLine);
    std::exit(2);
}

// A whole number from `lowest` to `highest`, or the usage with `problem`.
int wholeNumber(double value, double lowest, double highest, const std::string& problem)
{
    if (value < lowest || value > highest || value != std::floor(value))
        usage(problem);
    return static_cast<int>(value);
}

Arguments parse(int argc, char** argv)
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::printf("%s", usageLine);
            std::exit(0);
        }
        if (i + 1 >= argc)
            usage("missing value after " + option);
        std::string value = argv[++i];
        if (option == "--input") {
            arguments.input = value;
        } else if (option == "--output") {
            arguments.output = value;
        } else if (option == "--render") {
            const std::string problem = "--render takes WxH, whole pixels from 1 to "
                                        + std::to_string(int(kit::exporting::maximumRenderSide));
            auto size = numbers(value, 'x');
            if (!size || size->size() != 2)
                usage(problem);
            arguments.width = wholeNumber((*size)[0], 1, kit::exporting::maximumRenderSide, problem);
            arguments.height = wholeNumber((*size)[1], 1, kit::exporting::maximumRenderSide, problem);
        } else if (option == "--fps") {
            const std::string problem = "--fps takes a whole number of frames per second";
            auto fps = numbers(value, ',');
            if (!fps || fps->size() != 1)
                usage(problem);
            arguments.fps = wholeNumber(fps->front(), 1, maximumFps, problem);
        } else if (option == "--fractions") {
            auto f = numbers(value, ',');
            if (!f || f->size() != 4)
                usage("--fractions takes fx,fy,fw,fh");
            arguments.fractions = {(*f)[0], (*f)[1], (*f)[2], (*f)[3]};
        } else if (option == "--overlay") {
            auto at = value.rfind('@');
            auto seconds = at == std::string::npos ? std::nullopt : numbers(value.substr(at + 1), ',');
            if (!seconds || seconds->size() != 1)
                usage("--overlay takes IMAGE@SECONDS");
            arguments.overlays.push_back({value.substr(0, at), seconds->front()});
        } else {
            usage("unknown option " + option);
        }
    }
    if (arguments.input.empty() || arguments.output.empty() || arguments.width == 0)
        usage("--input, --output and --render are needed");
    return arguments;
}

// The result screen's schedule: frame i starts where the next one takes over, the last at 999 s, so
// that each image shows from its own start second.
std::vector<tarvel::ScheduleEntry> scheduleOf(const std::vector<Overlay>& overlays)
{
    std::vector<tarvel::ScheduleEntry> schedule;
    for (size_t i = 0; i < overlays.size(); ++i) {
        auto image = kit::Image::fromFile(overlays[i].path);
        if (!image) {
            std::fprintf(stderr, "%s\n", image.error().localizedDescription.c_str());
            std::exit(1);
        }
        double start = i + 1 < overlays.size() ? overlays[i + 1].seconds : 999;
        schedule.push_back({image.value(), kit::MediaTime::makeWithSeconds(start, 1)});
    }
    return schedule;
}

} // namespace

int main(int argc, char** argv)
{
    Arguments arguments = parse(argc, argv);
    auto source = tarvel::openVideoForExport(kit::URL::fileURLWithPath(arguments.input));
    if (!source) {
        std::fprintf(stderr, "%s\n", source.error().localizedDescription.c_str());
        return 1;
    }
    tarvel::OverlayExportRequest request;
    request.source = source.value();
    request.schedule = scheduleOf(arguments.overlays);
    request.renderSize = {static_cast<double>(arguments.width), static_cast<double>(arguments.height)};
    request.fractions = arguments.fractions;
    request.frameRate = arguments.fps;
    request.outputURL = kit::URL::fileURLWithPath(arguments.output);
    auto session = tarvel::makeOverlayExportSession(request);
    if (!session) {
        std::fprintf(stderr, "%s\n", session.error().localizedDescription.c_str());
        return 1;
    }
    auto encoding = kit::ExportSession::encodingForPreset(session.value()->presetName());
    std::printf("Exporting %dx%d at %d fps (x264 preset %s, CRF %g)\n", arguments.width, arguments.height,
                arguments.fps, encoding->x264Preset.c_str(), encoding->crf);

    std::mutex mutex;
    std::condition_variable done;
    std::optional<kit::Result<kit::URL>> outcome;
    // The export's own time, from its start to its movie, without starting this program, reading the input's
    // tracks or loading the overlay images: what a golfer waits for after the tap, and what the encoder floor
    // is measured against (it too times its encoding only).
    const auto started = std::chrono::steady_clock::now();
    double exportSeconds = 0;
    tarvel::startOverlayExport(session.value(), [&](kit::Result<kit::URL> result) {
        std::lock_guard lock(mutex);
        exportSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        outcome = std::move(result);
        done.notify_all();
    });
    // Interrupted, the export is cancelled so that its temporary file goes away.
    std::signal(SIGINT, interrupt);
    std::signal(SIGTERM, interrupt);
    std::unique_lock lock(mutex);
    while (!done.wait_for(lock, std::chrono::milliseconds(100), [&] { return outcome.has_value(); })) {
        if (interrupted)
            session.value()->cancelExport();
        std::printf("\rExporting... %3.0f%%", session.value()->progress() * 100);
        std::fflush(stdout);
    }
    if (session.value()->status() == kit::ExportSessionStatus::cancelled) {
        std::printf("\n");
        std::fprintf(stderr, "The export was cancelled\n");
        return 128 + SIGINT; // as the shell reports a command that an interrupt ended
    }
    if (!outcome->ok()) {
        std::printf("\n");
        std::fprintf(stderr, "%s\n", outcome->error().localizedDescription.c_str());
        return 1;
    }
    std::printf("\rExporting... 100%%\n");
    tarvel::bench::printExportTime(exportSeconds);
    return 0;
}
