#pragma once

// Drives the result screen through the harness: shows it with the inputs the screens before it hand over,
// taps export, picks a resolution on the sheet and waits for the saved movie or image. Other areas' tests
// (the road from the editor to the library) use it as well.

#include "kit/foundation/Console.h"
#include "kit/graphics/GraphicsContext.h"
#include "kit/photos/PhotoLibrary.h"
#include "kit/testing/Harness.h"
#include "kit/ui/NavigationController.h"
#include "src/app/AppDelegate.h"
#include "src/app/ApplicationManifest.h"
#include "src/export/ExportViewController.h"
#include "src/export/FinalVideoViewController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarvel::testing {

// Scorecard frames shaped like the editor's: for `holes` holes, holes + 1 cards on a transparent
// background, frame k with its left (k + 1) / (holes + 1) filled in the text colour, so that a picture of
// the overlay tells which frame it shows.
inline std::vector<kit::Image> scorecardFrames(int holes, kit::Color text, kit::Size size = {300, 60},
                                               double scale = 2)
{
    std::vector<kit::Image> frames;
    for (int k = 0; k <= holes; ++k) {
        kit::GraphicsContext context(size, scale);
        context.fillRect({0, 0, size.width * (k + 1) / (holes + 1), size.height}, text);
        frames.push_back(context.image());
    }
    return frames;
}

// Which frame of `scorecardFrames` a row of pixels across the overlay shows: the share of it that is lit.
inline int frameShownInRow(const kit::Image& picture, int y, int fromX, int toX, int holes)
{
    int lit = 0;
    for (int x = fromX; x < toX; ++x) {
        kit::Rgba pixel = picture.pixel(x, y);
        lit += pixel.luma() > 0.5 ? 1 : 0;
    }
    double share = static_cast<double>(lit) / std::max(toX - fromX, 1);
    return static_cast<int>(std::lround(share * (holes + 1))) - 1;
}

struct ResultScreenInputs {
    std::optional<std::string> videoPath;
    std::optional<kit::Image> pickedImage;
    int selectedHoles = 9;
    std::vector<double> timestamps;
    std::optional<std::vector<kit::Image>> screenshotsWhite; // default: scorecardFrames in white
    std::optional<std::vector<kit::Image>> screenshotsBlack; // default: scorecardFrames in black
};

// The result screen on top of the navigation stack of the key window, if it is there.
inline std::shared_ptr<FinalVideoViewController> findResultScreen(kit::Harness& harness)
{
    auto* window = harness.window();
    auto root = window ? window->rootViewController() : nullptr;
    auto* navigation = root ? root->asNavigationController() : nullptr;
    if (!navigation || navigation->viewControllers().empty())
        return nullptr;
    return std::dynamic_pointer_cast<FinalVideoViewController>(navigation->viewControllers().back());
}

// Pushes a result screen made as the media and hole-marking screens make it onto the running Tarvel.
inline std::shared_ptr<FinalVideoViewController> pushResultScreen(kit::Harness& harness,
                                                                  const ResultScreenInputs& inputs)
{
    auto screen = std::make_shared<FinalVideoViewController>();
    if (inputs.videoPath)
        screen->videoURL = kit::URL::fileURLWithPath(*inputs.videoPath);
    screen->pickedImage = inputs.pickedImage;
    screen->selectedHoles = inputs.selectedHoles;
    screen->timestamps = inputs.timestamps;
    screen->screenshotsWhite = inputs.screenshotsWhite.value_or(scorecardFrames(inputs.selectedHoles, kit::Color::white()));
    screen->screenshotsBlack = inputs.screenshotsBlack.value_or(scorecardFrames(inputs.selectedHoles, kit::Color::black()));
    auto root = harness.window()->rootViewController();
    root->asNavigationController()->pushViewController(screen, true);
    harness.advance(1);
    return screen;
}

// Launches Tarvel, then pushes the result screen.
inline std::shared_ptr<FinalVideoViewController> showResultScreen(kit::Harness& harness,
                                                                  const ResultScreenInputs& inputs)
{
    registerApplicationManifest();
    harness.launch([] { return std::make_shared<AppDelegate>(); });
    harness.advance(0.5);
    return pushResultScreen(harness, inputs);
}

// Moves virtual time on in small steps while real work (the export, the library) goes on elsewhere, until
// `condition` holds or `realSeconds` have passed.
inline bool advanceUntil(kit::Harness& harness, const std::function<bool()>& condition, double realSeconds = 120)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (!harness.runUntil(condition, 0.01))
            harness.advance(0.1);
    }
    return true;
}

// What is presented over the screen (presentations are made from the root of its navigation stack).
inline std::shared_ptr<kit::ViewController> presentedOver(FinalVideoViewController& screen)
{
    kit::ViewController* root = screen.navigationController();
    return (root ? root : &screen)->presentedViewController();
}

// The export button, then the sheet as it stands once it has come in.
inline std::shared_ptr<ExportViewController> openResolutionSheet(kit::Harness& harness, FinalVideoViewController& screen)
{
    harness.tap(*screen.exportButton);
    harness.advance(0.7);
    return std::dynamic_pointer_cast<ExportViewController>(presentedOver(screen));
}

// Taps the row of that index and "Export video".
inline bool chooseResolution(kit::Harness& harness, ExportViewController& sheet, int resolution)
{
    auto rows = sheet.resolutionStack->arrangedSubviews();
    if (resolution < 0 || resolution >= static_cast<int>(rows.size()))
        return false;
    harness.tap(*rows[static_cast<size_t>(resolution)]);
    auto exportButton = harness.findViewWithText("Export video", sheet.view().get());
    if (!exportButton)
        return false;
    harness.tap(*exportButton);
    return true;
}

inline std::set<std::string> libraryFiles()
{
    std::set<std::string> files;
    std::filesystem::path folder = kit::PhotoLibrary::libraryFolder().path();
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            files.insert(entry.path().string());
    return files;
}

// The export's end as the golfer sees it: the card has gone and a toast has said how it went.
inline bool exportHasEnded(kit::Harness& harness)
{
    return harness.findViewWithText("Video saved to library") || harness.findViewWithText("Image saved to library") ||
           harness.findViewWithText("Export failed");
}

struct ResultScreenExport {
    bool ended = false;                 // a toast said how it went
    std::vector<std::string> newFiles;  // what appeared in the photo library
};

// The whole export from the screen: the button, the sheet, the resolution, then waiting until the toast.
inline ResultScreenExport exportFromResultScreen(kit::Harness& harness, FinalVideoViewController& screen, int resolution,
                                            double realSeconds = 120)
{
    ResultScreenExport outcome;
    auto before = libraryFiles();
    auto sheet = openResolutionSheet(harness, screen);
    if (!sheet || !chooseResolution(harness, *sheet, resolution))
        return outcome;
    outcome.ended = advanceUntil(harness, [&] { return exportHasEnded(harness); }, realSeconds);
    for (const auto& file : libraryFiles())
        if (!before.count(file))
            outcome.newFiles.push_back(file);
    return outcome;
}

} // namespace tarvel::testing
