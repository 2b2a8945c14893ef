/*
 * Result-screen scenes for the gallery. resultScreen assembles the screen's inputs, pushes the
 * screen through the test support and waits a second. The inputs are a course photo or a short
 * course movie written into the harness home, plus copies of the editor card's snapshot. Scenes
 * then open the resolution sheet, start a photo export or wait for its toast. The light scene
 * stores the light look before the screen is pushed.
 */
#include "kit/graphics/AssetCatalog.h"
#include "kit/graphics/GraphicsContext.h"
#include "kit/media/MovieWriter.h"
#include "src/scorecard/ViewController.h"
#include "src/ui/ViewSnapshot.h"
#include "tests/gallery/Gallery.h"
#include "tests/src/export/ResultScreenTestSupport.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <algorithm>

namespace tarvel::gallery {

namespace {

// A golf course filling a picture of `size`, as a photo or a movie still would show it.
kit::Image coursePicture(kit::Size size)
{
    kit::Image course = kit::AssetCatalog::image("golfCourse3", 1);
    kit::GraphicsContext context(size, 1, kit::ContextOpacity::opaque);
    kit::Size natural = course.size();
    // Scales to fill and crops the overflow: natural 1000 by 500 into 360 by 640 gives max(0.36,
    // 1.28) = 1.28, so 1280 by 640 is drawn at x -460, trimming both sides evenly.
    double scale = std::max(size.width / natural.width, size.height / natural.height);
    kit::Size drawn{natural.width * scale, natural.height * scale};
    context.drawImage(course, {(size.width - drawn.width) / 2, (size.height - drawn.height) / 2, drawn.width, drawn.height});
    return context.image();
}

// A short portrait movie of the course, in the scene's own home.
std::string courseMovie(kit::Harness& harness)
{
    std::string path = harness.home() + "/gallery-course.mov";
    kit::MovieVideoSettings settings;
    settings.width = 360;
    settings.height = 640;
    settings.frameRateNumerator = 10;
    settings.timescale = 10;
    // If the writer cannot be made nothing is written, yet the path is returned all the same; the
    // results of appending and finishing are ignored.
    auto writer = kit::MovieWriter::create(path, settings);
    if (writer) {
        kit::Image picture = coursePicture({360, 640});
        for (int frame = 0; frame < 10; ++frame)
            (void)writer.value()->appendVideoFrame(picture, frame);
        (void)writer.value()->finish();
    }
    return path;
}

// The editor's own card without its black background: what its frame rendering hands on.
std::vector<kit::Image> editorFrames(kit::Harness& harness, int holes)
{
    auto editor = testing::editorOf(*harness.window());
    auto& card = *editor->scorecardView;
    // The background is cleared only for the snapshot and is set to black again right after it.
    card.setBackgroundColor(kit::Color::clear());
    kit::Image frame = snapshotImage(card);
    card.setBackgroundColor(kit::Color::black());
    // Returns one copy of the same snapshot per hole plus one: holes 9 gives 10 images.
    return std::vector<kit::Image>(static_cast<size_t>(holes + 1), frame);
}

std::shared_ptr<FinalVideoViewController> resultScreen(kit::Harness& harness, bool photo)
{
    testing::ResultScreenInputs inputs;
    if (photo)
        inputs.pickedImage = coursePicture({1600, 1200});
    else
        inputs.videoPath = courseMovie(harness);
    // The white and black frame lists get the same images.
    inputs.screenshotsWhite = editorFrames(harness, 9);
    inputs.screenshotsBlack = inputs.screenshotsWhite;
    auto screen = testing::pushResultScreen(harness, inputs);
    harness.advance(1);
    return screen;
}

void startPhotoExport(kit::Harness& harness)
{
    auto screen = resultScreen(harness, true);
    auto sheet = testing::openResolutionSheet(harness, *screen);
    // A resolution, the one at index 1, is chosen only when the sheet opened.
    if (sheet)
        testing::chooseResolution(harness, *sheet, 1);
}

} // namespace

std::vector<Scene> exportScenes()
{
    return {
        {"result-video.png", [](kit::Harness& harness) { resultScreen(harness, false); }},
        {"result-photo.png", [](kit::Harness& harness) { resultScreen(harness, true); }},
        {"result-video-light.png",
         [](kit::Harness& harness) {
             storeLightLook();
             resultScreen(harness, false);
         }},
        {"resolution-sheet.png",
         [](kit::Harness& harness) {
             auto screen = resultScreen(harness, false);
             testing::openResolutionSheet(harness, *screen);
             harness.advance(0.5);
         }},
        {"progress-card.png",
         [](kit::Harness& harness) {
             startPhotoExport(harness);
             harness.advance(2.5);
         }},
        {"toast-saved.png",
         [](kit::Harness& harness) {
             startPhotoExport(harness);
             // Waits on the harness until the saved-to-library toast's text is on screen, then
             // lets it settle.
             testing::advanceUntil(harness, [&] { return harness.findViewWithText("Image saved to library") != nullptr; });
             harness.advance(0.6);
         }},
    };
}

} // namespace tarvel::gallery
