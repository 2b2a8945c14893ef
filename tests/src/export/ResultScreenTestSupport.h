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
#include "src/export/OverlayGeometry.h"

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

// Where the overlay of `geometry` lies in a decoded picture of the movie: the movie's layers count y from
// the bottom, the picture's rows from the top.
inline kit::Rect overlayInPicture(const OverlayGeometry& geometry, kit::Size render)
{
    const kit::Rect& overlay = geometry.overlayFrame;
    return {overlay.minX(), render.height - overlay.maxY(), overlay.width(), overlay.height()};
}

// The pixels of `region` in `picture` that a frame of light text on nothing lights when stretched over
// it: a region pixel is lit when the text covers more than half of the frame's pixels that fall in it.
inline std::vector<bool> litByFrame(const kit::Image& frame, int width, int height)
{
    std::vector<bool> lit(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        int fromY = y * frame.pixelHeight() / height, toY = std::max(fromY + 1, (y + 1) * frame.pixelHeight() / height);
        for (int x = 0; x < width; ++x) {
            int fromX = x * frame.pixelWidth() / width, toX = std::max(fromX + 1, (x + 1) * frame.pixelWidth() / width);
            double coverage = 0;
            for (int fy = fromY; fy < toY; ++fy)
                for (int fx = fromX; fx < toX; ++fx) {
                    kit::Rgba pixel = frame.pixel(fx, fy);
                    coverage += pixel.alpha * pixel.luma();
                }
            lit[static_cast<size_t>(y) * width + x] = coverage > 0.5 * (toY - fromY) * (toX - fromX);
        }
    }
    return lit;
}

// The mask grown by a pixel on every side.
inline std::vector<bool> grownByAPixel(const std::vector<bool>& mask, int width, int height)
{
    std::vector<bool> grown(mask.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && mask[static_cast<size_t>(ny) * width + nx])
                        grown[static_cast<size_t>(y) * width + x] = true;
                }
    return grown;
}

// Which of the editor's `frames` (light text on nothing) the overlay in `region` of `picture` shows. The
// overlay's background is dark, so only its text is bright there; a frame matches where its text, stretched
// over the region, and the bright pixels each lie within a pixel of the other, which forgives the edges that
// scaling and compression move. The frame with the fewest pixels left unmatched wins; -1 when even it leaves
// a fifth of its text's pixels unmatched, as a picture without the overlay does.
inline int editorFrameShownIn(const kit::Image& picture, kit::Rect region, const std::vector<kit::Image>& frames)
{
    int left = static_cast<int>(std::lround(region.minX())), top = static_cast<int>(std::lround(region.minY()));
    int width = static_cast<int>(std::lround(region.width())), height = static_cast<int>(std::lround(region.height()));
    std::vector<bool> bright(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bright[static_cast<size_t>(y) * width + x] = picture.pixel(left + x, top + y).luma() > 0.6;
    auto nearBright = grownByAPixel(bright, width, height);
    int best = -1;
    size_t fewestUnmatched = 0, bestLit = 0;
    for (size_t index = 0; index < frames.size(); ++index) {
        auto lit = litByFrame(frames[index], width, height);
        auto nearLit = grownByAPixel(lit, width, height);
        size_t unmatched = 0, litCount = 0;
        for (size_t i = 0; i < lit.size(); ++i) {
            unmatched += (lit[i] && !nearBright[i]) || (bright[i] && !nearLit[i]) ? 1 : 0;
            litCount += lit[i] ? 1 : 0;
        }
        if (best < 0 || unmatched < fewestUnmatched) {
            best = static_cast<int>(index);
            fewestUnmatched = unmatched;
            bestLit = litCount;
        }
    }
    return best >= 0 && fewestUnmatched * 5 < std::max<size_t>(bestLit, 1) ? best : -1;
}

// An opaque blue photo of that size.
inline kit::Image bluePhoto(kit::Size size)
{
    kit::GraphicsContext context(size, 1, kit::ContextOpacity::opaque);
    context.fillRect({0, 0, size.width, size.height}, kit::Color::rgba(0, 0, 1));
    return context.image();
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

// Taps the row of that index and "Export video"; `whenChosen` runs between the two.
inline bool chooseResolution(kit::Harness& harness, ExportViewController& sheet, int resolution,
                             const std::function<void()>& whenChosen = {})
{
    auto rows = sheet.resolutionStack->arrangedSubviews();
    if (resolution < 0 || resolution >= static_cast<int>(rows.size()))
        return false;
    harness.tap(*rows[static_cast<size_t>(resolution)]);
    if (whenChosen)
        whenChosen();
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
    bool cardShown = false;             // the progress card came in on the way
    std::vector<std::string> newFiles;  // what appeared in the photo library
};

// The moments of an export the golfer sees, for a test that keeps a picture of each: the sheet with the
// resolution chosen, the progress card come in, the toast.
enum class ExportMoment { resolutionChosen, progressCard, toast };

// The whole export from the screen: the button, the sheet, the resolution, then waiting until the toast.
inline ResultScreenExport exportFromResultScreen(kit::Harness& harness, FinalVideoViewController& screen, int resolution,
                                            double realSeconds = 120,
                                            const std::function<void(ExportMoment)>& atMoment = {})
{
    ResultScreenExport outcome;
    auto tell = [&](ExportMoment moment) {
        if (atMoment)
            atMoment(moment);
    };
    auto before = libraryFiles();
    auto sheet = openResolutionSheet(harness, screen);
    if (!sheet || !chooseResolution(harness, *sheet, resolution, [&] { tell(ExportMoment::resolutionChosen); }))
        return outcome;
    outcome.ended = advanceUntil(
        harness,
        [&] {
            if (!outcome.cardShown && screen.loadingVC && screen.loadingVC->isVisible()) {
                outcome.cardShown = true;
                tell(ExportMoment::progressCard);
            }
            return exportHasEnded(harness);
        },
        realSeconds);
    if (outcome.ended)
        tell(ExportMoment::toast);
    for (const auto& file : libraryFiles())
        if (!before.count(file))
            outcome.newFiles.push_back(file);
    return outcome;
}

} // namespace tarvel::testing
