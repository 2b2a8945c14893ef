/*
 * Command-line program that renders every gallery scene to a PNG. parse reads --profile and --out,
 * and main makes the output folder. Each scene then gets a fresh harness on that profile with the
 * editor launched, runs its prepare steps, and has sceneImage written into the folder. Exit status
 * is 2 for bad arguments, 1 when the folder cannot be made or any picture fails, and 0 otherwise.
 */
#include "kit/ui/DeviceProfile.h"
#include "tests/gallery/Gallery.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

struct Options {
    kit::DeviceProfile profile;
    std::string outputFolder;
};

std::optional<kit::DeviceProfile> profileNamed(const std::string& name)
{
    if (name == "phone")
        return kit::DeviceProfile::phone();
    if (name == "pad")
        return kit::DeviceProfile::pad();
    if (name == "desktop")
        return kit::DeviceProfile::desktop();
    // An unknown name gives no profile, which parse turns into the usage message.
    return std::nullopt;
}

std::optional<Options> parse(int argc, char** argv)
{
    std::optional<kit::DeviceProfile> profile;
    std::string out;
    // Reads option and value in pairs; a later repeat of an option replaces the earlier one.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i], value = argv[i + 1];
        if (option == "--profile")
            profile = profileNamed(value);
        else if (option == "--out")
            out = value;
        else
            return std::nullopt;
    }
    // An even argc means a trailing option without its value: "--profile phone --out" gives argc
    // 4, the loop stops at i 3, and this check rejects it.
    if (!profile || out.empty() || argc % 2 == 0)
        return std::nullopt;
    return Options{*profile, out};
}

bool writeScene(const tarvel::gallery::Scene& scene, const Options& options)
{
    kit::Harness harness(options.profile);
    tarvel::testing::LaunchedEditor app(harness);
    scene.prepare(harness);
    std::string path = (std::filesystem::path(options.outputFolder) / scene.fileName).string();
    auto written = tarvel::gallery::sceneImage(harness).writePNG(path);
    if (!written.ok()) {
        std::fprintf(stderr, "tarvel-gallery: cannot write %s: %s\n", path.c_str(),
                     written.error().description().c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: tarvel-gallery --profile phone|pad|desktop --out DIR\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(options->outputFolder, error);
    if (error) {
        std::fprintf(stderr, "tarvel-gallery: cannot make %s: %s\n", options->outputFolder.c_str(),
                     error.message().c_str());
        return 1;
    }
    bool allWritten = true;
    using namespace tarvel::gallery;
    for (const auto& scenes : {editorScenes(), exportScenes(), timingScenes(), mediaScenes(), settingsScenes(),
                               projectsScenes(), loaderScenes()})
        for (const auto& scene : scenes)
            allWritten = writeScene(scene, *options) && allWritten;
    return allWritten ? 0 : 1;
}
