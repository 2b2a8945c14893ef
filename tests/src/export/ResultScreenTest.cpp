/*
 * Tests the result screen as the app shows it: each test makes its own harness, and
 * showResultScreen launches the app and pushes the screen with a video path or a picked photo and
 * a hole count. When a test gives no frames, the support code makes 300 x 60 scorecard frames in
 * white and in black. The tests then read the screen's views and fields, or drive taps, drags and
 * the colour dialog through the harness. They cover the overlay's starting place and size, the
 * transparency steps, the text colour chosen by luma, dragging and resizing, and the export button
 * opening the sheet.
 */
#include "src/export/FinalVideoViewController.h"

#include "kit/graphics/GraphicsContext.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/testing/media/MediaFixtures.h"
#include "tests/src/export/ResultScreenTestSupport.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

using kit::testing::Fixture;
using kit::testing::MediaFixtures;

// Draws at scale 1, so the image's pixel size equals the requested size; only its shape matters to
// the tests.
kit::Image photoOfSize(kit::Size size)
{
    kit::GraphicsContext context(size, 1, kit::ContextOpacity::opaque);
    context.fillRect({0, 0, size.width, size.height}, kit::Color::rgba(0.2, 0.5, 0.3));
    return context.image();
}

TEST(ResultScreenTest, TheOverlayStartsCentredNearTheTopSizedByHolesAndThePicturesShape)
{
    struct Case {
        const char* name;
        std::optional<Fixture> video;
        std::optional<kit::Size> photo;
        int holes;
        double widthFactor;
        double aspect; // width / height of the picture as shown: the fixtures are 320 x 180, turned for portrait
        const char* title;
        const char* buttonTitle;
    };
    // Expected overlay widths as a share of the preview: a portrait picture takes holes / 10 (nine
    // 0.9, six 0.6, three 0.3), and a landscape or square one takes holes / 18 (nine 0.5, three
    // 0.5 / 3).
    const Case cases[] = {
        {"portrait video, nine holes", Fixture::portrait, {}, 9, 0.9, 180.0 / 320, "Export video", "Export Video"},
        {"portrait video, three holes", Fixture::portrait, {}, 3, 0.3, 180.0 / 320, "Export video", "Export Video"},
        {"landscape video, nine holes", Fixture::landscape, {}, 9, 0.5, 320.0 / 180, "Export video", "Export Video"},
        {"landscape photo, three holes", {}, kit::Size{400, 300}, 3, 0.5 / 3, 4.0 / 3, "Export image", "Export Image"},
        {"square photo counts as landscape", {}, kit::Size{300, 300}, 9, 0.5, 1, "Export image", "Export Image"},
        {"portrait photo, six holes", {}, kit::Size{3000, 4000}, 6, 0.6, 0.75, "Export image", "Export Image"},
    };
    for (const auto& c : cases) {
        kit::Harness harness;
        testing::ResultScreenInputs inputs;
        if (c.video)
            inputs.videoPath = MediaFixtures::path(*c.video);
        if (c.photo)
            inputs.pickedImage = photoOfSize(*c.photo);
        inputs.selectedHoles = c.holes;
        auto screen = testing::showResultScreen(harness, inputs);
        ASSERT_TRUE(screen) << c.name;
        EXPECT_EQ(screen->title(), c.title) << c.name;
        EXPECT_EQ(screen->exportButton->currentTitle(), c.buttonTitle) << c.name;

        kit::Rect preview = screen->videoView->bounds();
        kit::Rect overlay = screen->scorecardImageView->frame();
        ASSERT_GT(preview.width(), 0) << c.name;
        EXPECT_NEAR(overlay.width(), preview.width() * c.widthFactor, 0.5) << c.name;
        // The overlay keeps the 300 x 60 shape of the default scorecard frames, so a
        // 270-point-wide overlay is 54 high.
        EXPECT_NEAR(overlay.height(), overlay.width() * 60 / 300, 0.5) << c.name;
        EXPECT_NEAR(overlay.midX(), preview.midX(), 0.5) << c.name;
        // Centred horizontally on the preview, with its top edge 44 points down.
        EXPECT_NEAR(overlay.minY(), 44, 0.5) << c.name;
        // The preview keeps the picture's aspect, so the picture fills it.
        kit::Size picture = screen->videoView->image().size();
        // The still's own shape is checked as well, so a preview that merely has the right bounds
        // cannot pass alone.
        EXPECT_NEAR(picture.width / picture.height, c.aspect, 0.005) << c.name;
        EXPECT_NEAR(preview.width() / preview.height(), c.aspect, 0.005) << c.name;
        // The preview shows the complete scorecard: the last frame of the white-text list.
        EXPECT_EQ(screen->scorecardImageView->image(), screen->screenshotsWhite.back()) << c.name;
        // The drag button lies exactly over the overlay, the resize dot on its bottom-trailing corner.
        kit::Rect overlayInWindow = harness.frameInWindow(*screen->scorecardImageView);
        // The button and the overlay are compared in window coordinates because their frames may
        // be relative to different superviews.
        kit::Rect button = harness.frameInWindow(*screen->scorecardButton);
        EXPECT_NEAR(button.minX(), overlayInWindow.minX(), 0.5) << c.name;
        EXPECT_NEAR(button.maxY(), overlayInWindow.maxY(), 0.5) << c.name;
        kit::Rect dot = harness.frameInWindow(*screen->resizeDotView);
        // The 30-point dot is centred on the overlay's bottom-trailing corner.
        EXPECT_NEAR(dot.midX(), overlayInWindow.maxX(), 0.5) << c.name;
        EXPECT_NEAR(dot.midY(), overlayInWindow.maxY(), 0.5) << c.name;
        EXPECT_EQ(dot.width(), 30) << c.name;
    }
}

TEST(ResultScreenTest, AVideoWithoutAStillShowsAnEmptySquarePreview)
{
    kit::Harness harness;
    // A file that is not a movie gives no still, so the preview falls back to a square. With the
    // default nine holes a square counts as landscape, and the overlay takes 9 / 18 = 0.5 of the
    // width.
    auto screen = testing::showResultScreen(harness, {.videoPath = MediaFixtures::path(Fixture::notAMovie)});
    EXPECT_FALSE(harness.consoleLines().empty()) << "the still's failure goes to the console";
    kit::Rect preview = screen->videoView->bounds();
    EXPECT_TRUE(screen->videoView->image().isEmpty());
    EXPECT_NEAR(preview.width(), preview.height(), 0.01);
    EXPECT_NEAR(screen->scorecardImageView->frame().width(), preview.width() * 0.5, 0.01);
}

TEST(ResultScreenTest, TransparencyStepsByFiveBetween35And100AndKeepsTheColour)
{
    kit::Harness harness;
    auto screen = testing::showResultScreen(harness, {.videoPath = MediaFixtures::path(Fixture::portrait)});
    auto& field = *screen->percentField;
    auto box = field.superview();
    ASSERT_TRUE(box);
    kit::Rect boxFrame = harness.frameInWindow(*box);
    // The taps land 10 points inside the left and right edges of the field's container, where the
    // minus and plus controls are expected.
    kit::Point minusPoint{boxFrame.minX() + 10, boxFrame.midY()};
    kit::Point plusPoint{boxFrame.maxX() - 10, boxFrame.midY()};

    std::vector<std::string> shown;
    for (int tap = 0; tap < 10; ++tap) {
        harness.tap(minusPoint);
        shown.push_back(field.text());
    }
    // The starting value is 75, so the first tap shows 70. After eight taps the value rests at 35,
    // and two more taps leave it there.
    EXPECT_EQ(shown, (std::vector<std::string>{"70", "65", "60", "55", "50", "45", "40", "35", "35", "35"}));
    EXPECT_DOUBLE_EQ(screen->scorecardTransparency, 0.35);
    EXPECT_NEAR(screen->scorecardImageView->backgroundColor()->alpha(), 0.35, 1e-9);

    harness.tap(*screen->colorWell);
    // The dialog can fail to appear, so the result is asserted before the colour is read.
    ASSERT_TRUE(harness.answerColorDialog(kit::Color::rgba(1, 0, 0)));
    kit::Rgba background = screen->scorecardImageView->backgroundColor()->light();
    EXPECT_NEAR(background.red, 1, 1e-6);
    EXPECT_NEAR(background.green, 0, 1e-6);
    EXPECT_NEAR(background.alpha, 0.35, 1e-9) << "the colour keeps the transparency";

    shown.clear();
    for (int tap = 0; tap < 15; ++tap) {
        harness.tap(plusPoint);
        shown.push_back(field.text());
    }
    // Counting up from 35, tap i shows 35 + 5 × (i + 1): tap 11 shows 95, tap 12 reaches 100, and
    // later taps stay at 100.
    EXPECT_EQ(shown.at(11), "95");
    EXPECT_EQ(shown.at(12), "100");
    EXPECT_EQ(shown.at(14), "100");
    background = screen->scorecardImageView->backgroundColor()->light();
    EXPECT_NEAR(background.red, 1, 1e-6) << "the transparency keeps the colour";
    EXPECT_NEAR(background.alpha, 1, 1e-9) << "100 is opaque";
}

TEST(ResultScreenTest, TheColoursLumaPicksTheWhiteOrTheBlackTextFrames)
{
    struct Case {
        const char* name;
        kit::Color color;
        bool white;
    };
    // The names give each colour's luma from the 0.299 / 0.587 / 0.114 weights. Green at 0.587
    // still gets white text and grey at 0.6 gets black, which puts the switch between those two
    // values.
    const Case cases[] = {
        {"black", kit::Color::rgba(0, 0, 0), true},          {"red, 0.299", kit::Color::rgba(1, 0, 0), true},
        {"green, 0.587", kit::Color::rgba(0, 1, 0), true},   {"grey of 0.6", kit::Color::rgba(0.6, 0.6, 0.6), false},
        {"cyan, 0.701", kit::Color::rgba(0, 1, 1), false},   {"yellow, 0.886", kit::Color::rgba(1, 1, 0), false},
        {"white", kit::Color::rgba(1, 1, 1), false},         {"black again", kit::Color::rgba(0, 0, 0), true},
    };
    // One screen serves every case, so each colour replaces the one before it. The second black
    // checks the switch back from the black frames to the white ones.
    kit::Harness harness;
    auto screen = testing::showResultScreen(harness, {.videoPath = MediaFixtures::path(Fixture::portrait)});
    for (const auto& c : cases) {
        harness.tap(*screen->colorWell);
        ASSERT_TRUE(harness.answerColorDialog(c.color)) << c.name;
        EXPECT_EQ(screen->isWhite, c.white) << c.name;
        const auto& frames = c.white ? screen->screenshotsWhite : screen->screenshotsBlack;
        EXPECT_EQ(screen->scorecardImageView->image(), frames.back()) << c.name;
        // The default transparency of 0.75 survives every colour change.
        EXPECT_NEAR(screen->scorecardImageView->backgroundColor()->alpha(), 0.75, 1e-9) << c.name;
    }
}

TEST(ResultScreenTest, DraggingMovesTheOverlayAndTheDotResizesItDownToAMinimum)
{
    kit::Harness harness;
    auto screen = testing::showResultScreen(harness, {.videoPath = MediaFixtures::path(Fixture::portrait)});
    kit::Rect start = screen->scorecardImageView->frame();

    kit::Point centre = harness.centerOf(*screen->scorecardButton);
    harness.drag({centre, {centre.x + 30, centre.y + 50}});
    // The half second of virtual time lets any animation settle before the frames are read.
    harness.advance(0.5);
    kit::Rect moved = screen->scorecardImageView->frame();
    EXPECT_NEAR(moved.minX() - start.minX(), 30, 0.01);
    EXPECT_NEAR(moved.minY() - start.minY(), 50, 0.01);
    EXPECT_NEAR(moved.width(), start.width(), 0.01);

    struct Resize {
        const char* name;
        kit::Point travel;
        double widthChange;
    };
    // The expected width changes are fixed by these cases: 40 points straight down widens the
    // overlay by 10, and 40 to the left narrows it by 40.
    for (Resize r : {Resize{"straight down by 40", {0, 40}, 10}, Resize{"40 to the left", {-40, 0}, -40}}) {
        double before = screen->scorecardImageView->frame().width();
        kit::Point dot = harness.centerOf(*screen->resizeDotView);
        harness.touchDown(dot);
        harness.touchMove({dot.x + r.travel.x / 2, dot.y + r.travel.y / 2});
        // While the drag is under way, the dot shows the resize arrows symbol. After release it
        // returns to a small filled circle.
        EXPECT_EQ(screen->resizeDotView->currentImage(),
                  kit::symbolImage("arrow.up.left.and.arrow.down.right", {16}))
            << r.name;
        harness.touchMove({dot.x + r.travel.x, dot.y + r.travel.y});
        harness.touchUp();
        harness.advance(0.5);
        EXPECT_EQ(screen->resizeDotView->currentImage(), kit::symbolImage("circle.fill", {5})) << r.name;
        EXPECT_NEAR(screen->scorecardImageView->frame().width() - before, r.widthChange, 0.01) << r.name;
    }

    // Far to the left: the overlay stops at its narrowest instead of turning inside out.
    kit::Point dot = harness.centerOf(*screen->resizeDotView);
    // Dragging the dot to x = 5 asks for far less than the minimum width. The width stops at
    // minimumOverlayWidth and the height stays at a fifth of it.
    harness.drag({dot, {5, dot.y}});
    harness.advance(0.5);
    kit::Rect narrowest = screen->scorecardImageView->frame();
    EXPECT_NEAR(narrowest.width(), FinalVideoViewController::minimumOverlayWidth, 0.01);
    EXPECT_NEAR(narrowest.height(), narrowest.width() * 0.2, 0.01);
}

TEST(ResultScreenTest, TheExportButtonClearsTheToastFlagAndPresentsTheSheetOverTheScreen)
{
    kit::Harness harness;
    auto screen = testing::showResultScreen(harness, {.videoPath = MediaFixtures::path(Fixture::portrait)});
    // The flag is set by hand so the test can show that the export button clears it.
    screen->didShowToast = true;
    auto sheet = testing::openResolutionSheet(harness, *screen);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(screen->didShowToast);
    EXPECT_EQ(sheet->modalPresentationStyle, kit::ModalPresentationStyle::overFullScreen);
    // The delegate is held weakly and must be locked before comparing. The screen is cast to the
    // delegate base first, because with several bases that sub-object's address can differ from
    // the screen's own.
    EXPECT_EQ(sheet->delegate.lock().get(), static_cast<ExportViewControllerDelegate*>(screen.get()));
    // The result screen stays visible behind the dimmed backdrop.
    EXPECT_TRUE(screen->view()->window());
}

} // namespace
} // namespace tarvel
