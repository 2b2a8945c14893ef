// The movie export as the golfer runs it: Tarvel boots headless, the result screen gets the video and the
// scorecard frames, the export button, the resolution sheet and "Export video" are tapped, and the run
// ends when the movie is in the photo library. Takes tarvel-export's arguments, so that compare-ffmpeg
// can time it against the ffmpeg command line (--tarvel-export PATH):
//   tarvel-export-screen --input IN --output OUT.mov --render 1080x1920|2160x3840 [--fps N]
//                        [--fractions fx,fy,fw,fh] --overlay IMAGE.png@SECONDS [--overlay ...]
// The overlay is moved and sized on the screen to where the command line puts it (the first card fitted
// into the fractions' box of the picture, centred in it), and the frame rate is the screen's for that
// resolution.

#include "bench/BenchArguments.h"
#include "kit/media/ExportSession.h"
#include "kit/ui/DeviceProfile.h"
#include "src/export/ExportResolution.h"
#include "src/export/OverlayVideoExport.h"
#include "tests/src/export/ResultScreenTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using tarvel::bench::numbers;

struct Arguments {
    std::string input;
    std::string output;
    kit::Size render;
    std::vector<std::pair<std::string, double>> overlays;
    tarvel::OverlayFractions box{0, 0, 1, 0.2}; // as tarvel-export's
};

const tarvel::bench::CommandLine commandLine("usage: tarvel-export-screen --input IN --output OUT.mov "
                                             "--render 1080x1920|2160x3840 [--fractions fx,fy,fw,fh] --overlay IMAGE.png@SECONDS [--overlay ...]");

[[noreturn]] void usage(const std::string& problem) { commandLine.usage(problem); }

Arguments parse(int argc, char** argv)
{
    Arguments arguments;
    commandLine.parse(argc, argv, [&](const std::string& option, const std::string& value) {
        if (option == "--input") {
            arguments.input = value;
        } else if (option == "--output") {
            arguments.output = value;
        } else if (option == "--render") {
            int width = 0, height = 0;
            if (std::sscanf(value.c_str(), "%dx%d", &width, &height) != 2)
                usage("--render takes WxH");
            arguments.render = {static_cast<double>(width), static_cast<double>(height)};
        } else if (option == "--overlay") {
            auto at = value.rfind('@');
            if (at == std::string::npos)
                usage("--overlay takes IMAGE@SECONDS");
            arguments.overlays.emplace_back(value.substr(0, at), std::atof(value.c_str() + at + 1));
        } else if (option == "--fractions") {
            auto f = numbers(value, ',');
            if (!f || f->size() != 4)
                usage("--fractions takes fx,fy,fw,fh");
            arguments.box = {(*f)[0], (*f)[1], (*f)[2], (*f)[3]};
        } else {
            return option == "--fps";
        }
        return true;
    });
    if (arguments.input.empty() || arguments.output.empty() || arguments.overlays.size() < 2)
        usage("--input, --output, --render and two or more overlays are needed");
    return arguments;
}

int resolutionIndexOf(kit::Size render)
{
    for (size_t i = 0; i < tarvel::exportResolutions.size(); ++i)
        if (tarvel::exportResolutions[i].renderSize == render)
            return static_cast<int>(i);
    usage("the sheet offers no such resolution");
}

// Moves and sizes the overlay as the golfer would by hand, so that it covers the card fitted into `box`.
void placeOverlay(tarvel::FinalVideoViewController& screen, const tarvel::OverlayFractions& box, kit::Size card)
{
    screen.view()->layoutIfNeeded();
    kit::Size preview = screen.videoView->bounds().size;
    double boxWidth = box.fw * preview.width, boxHeight = box.fh * preview.height;
    double scale = std::min(boxWidth / card.width, boxHeight / card.height);
    double width = card.width * scale, height = card.height * scale;
    double left = box.fx * preview.width + (boxWidth - width) / 2;
    double top = box.fy * preview.height + (boxHeight - height) / 2;
    auto& widthConstraint = *screen.scorecardWidthConstraint;
    widthConstraint.setConstant(width - preview.width * widthConstraint.multiplier());
    screen.scorecardCenterXConstraint->setConstant(left + width / 2 - preview.width / 2);
    screen.scorecardCenterYConstraint->setConstant(top);
    screen.view()->layoutIfNeeded();
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Arguments arguments = parse(argc, argv);
    int resolution = resolutionIndexOf(arguments.render);
    auto encoding = kit::ExportSession::encodingForPreset(kit::exportPresetHighestQuality);
    std::printf("Exporting %gx%g through the result screen (x264 preset %s, CRF %g)\n", arguments.render.width,
                arguments.render.height, encoding->x264Preset.c_str(), encoding->crf);
    std::fflush(stdout);

    kit::Harness harness(kit::DeviceProfile::desktop(2));
    tarvel::testing::ResultScreenInputs inputs;
    inputs.videoPath = arguments.input;
    std::vector<kit::Image> frames;
    for (const auto& [path, seconds] : arguments.overlays) {
        auto image = kit::Image::fromFile(path);
        if (!image)
            usage(image.error().localizedDescription);
        frames.push_back(image.value());
    }
    // Frame k shows from the k-th hole end: the overlays after the first give the hole ends.
    for (size_t i = 1; i < arguments.overlays.size(); ++i)
        inputs.timestamps.push_back(arguments.overlays[i].second);
    inputs.selectedHoles = static_cast<int>(frames.size()) - 1;
    inputs.screenshotsWhite = frames;
    inputs.screenshotsBlack = frames;
    auto screen = tarvel::testing::showResultScreen(harness, inputs);
    placeOverlay(*screen, arguments.box, frames.front().size());

    // From the export button's tap to the toast: the golfer's wait, without starting the program or opening the
    // screen.
    const auto tapped = std::chrono::steady_clock::now();
    auto outcome = tarvel::testing::exportFromResultScreen(harness, *screen, resolution, 3600);
    const double exportSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tapped).count();
    if (!outcome.ended || outcome.newFiles.size() != 1 || !harness.findViewWithText("Video saved to library")) {
        for (const auto& line : harness.consoleLines())
            std::fprintf(stderr, "%s\n", line.c_str());
        return 1;
    }
    std::error_code error;
    std::filesystem::rename(outcome.newFiles.front(), arguments.output, error);
    if (error) {
        std::filesystem::copy_file(outcome.newFiles.front(), arguments.output,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "cannot write %s: %s\n", arguments.output.c_str(), error.message().c_str());
            return 1;
        }
    }
    std::printf("Saved to the library and moved to %s\n", arguments.output.c_str());
    tarvel::bench::printExportTime(exportSeconds);
    return 0;
}
