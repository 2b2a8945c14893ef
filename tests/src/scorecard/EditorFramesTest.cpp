/*
 * Checks the transparent frames the editor renders of its card when Continue is pressed and hands
 * to the pushed media screen. For a card of n holes, each list holds n + 1 frames, and frame k
 * shows the scores of holes 1 to k. The white and black lists hold the same frames inked in one
 * colour each. Helpers map a card cell to its pixel area in a frame and look for ink there.
 * pressContinue returns the top controller cast to AddVideoViewController, which is null if
 * something else is on top. Tests pop back without animation to reuse the same editor.
 */
#include "kit/ui/NavigationController.h"
#include "src/media/AddVideoViewController.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kit;
using tarvel::AddVideoViewController;
using tarvel::testing::LaunchedEditor;

namespace {

class EditorFramesTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    LaunchedEditor app{harness};
    tarvel::ViewController& editor = *app.editor;

    NavigationController& navigation()
    {
        return dynamic_cast<NavigationController&>(*harness.window()->rootViewController());
    }
    std::shared_ptr<AddVideoViewController> pressContinue()
    {
        harness.tap(*harness.findViewWithText("Continue"));
        app.settle();
        return std::dynamic_pointer_cast<AddVideoViewController>(navigation().viewControllers().back());
    }
    void chooseHoles(int holes)
    {
        harness.tap(*editor.holesButton);
        harness.advance(0.3);
        ASSERT_TRUE(harness.chooseMenuAction("\u2009" + std::to_string(holes) + "\u2009"));
        app.settle();
    }
    // Where a cell of the card lies in a frame, in pixels.
    Rect pixelsOf(View& cell, double scale)
    {
        Rect card = app.frame(*editor.scorecardView);
        Rect frame = app.frame(cell);
        return {(frame.minX() - card.minX()) * scale, (frame.minY() - card.minY()) * scale, frame.width() * scale,
                frame.height() * scale};
    }
    static bool hasInk(const Image& image, Rect area)
    {
        // Leaving out a one-pixel border on each side keeps faded edges of neighbouring cells from
        // counting as ink. A pixel is ink when its alpha is above 0.5.
        for (int y = int(area.minY()) + 1; y < int(area.maxY()) - 1; ++y) {
            for (int x = int(area.minX()) + 1; x < int(area.maxX()) - 1; ++x) {
                if (image.pixel(x, y).alpha > 0.5)
                    return true;
            }
        }
        return false;
    }
    // Whether every pixel that is not transparent has the colour (edges of glyphs only fade).
    static bool inkIsAll(const Image& image, Rgba color)
    {
        for (int y = 0; y < image.pixelHeight(); ++y) {
            for (int x = 0; x < image.pixelWidth(); ++x) {
                Rgba p = image.pixel(x, y);
                // Pixels with alpha at or below 0.05 are ignored, and each colour channel may
                // differ by up to 0.02.
                if (p.alpha > 0.05 && (std::abs(p.red - color.red) > 0.02 || std::abs(p.green - color.green) > 0.02 ||
                                   std::abs(p.blue - color.blue) > 0.02))
                    return false;
            }
        }
        return true;
    }
};

TEST_F(EditorFramesTest, FramesRevealTheScoresHoleByHoleAndOnlyTheLastOneTheTotal)
{
    // The first pass keeps the default nine holes; the others go through the menu.
    for (int holes : {9, 3, 6}) {
        SCOPED_TRACE(std::to_string(holes) + " holes");
        if (holes != editor.selectedHoles)
            chooseHoles(holes);
        auto media = pressContinue();
        ASSERT_TRUE(media);
        auto cells = app.cells(editor.scoreRow);
        for (const auto* list : {&media->screenshotsWhite, &media->screenshotsBlack}) {
            ASSERT_EQ(list->size(), size_t(holes + 1));
            for (int k = 0; k <= holes; ++k) {
                const Image& frame = (*list)[size_t(k)];
                double scale = frame.scale();
                // The label in cells[0] shows in every frame, hole h first shows in frame h, and
                // the total in cells[10] shows only in the last frame.
                EXPECT_TRUE(hasInk(frame, pixelsOf(*cells[0], scale))) << "the label, frame " << k;
                for (int hole = 1; hole <= holes; ++hole)
                    EXPECT_EQ(hasInk(frame, pixelsOf(*cells[size_t(hole)], scale)), hole <= k)
                        << "hole " << hole << " in frame " << k;
                EXPECT_EQ(hasInk(frame, pixelsOf(*cells[10], scale)), k == holes) << "the total in frame " << k;
            }
        }
        // Popping without animation and settling returns the editor to the screen, so the next
        // pass can use its menu and button again.
        navigation().popViewController(false);
        app.settle();
    }
}

TEST_F(EditorFramesTest, WhiteListHasWhiteInkOnlyAndBlackListBlackOnTransparency)
{
    // Scores over and under par, so markers are drawn too.
    auto media = pressContinue();
    ASSERT_TRUE(media);
    for (const auto& frame : media->screenshotsWhite) {
        EXPECT_TRUE(inkIsAll(frame, {1, 1, 1, 1}));
        // A pixel near the top middle of each frame is fully transparent, so no card background is
        // painted into the frames.
        EXPECT_EQ(frame.pixel(frame.pixelWidth() / 2, 2).alpha, 0) << "no card colour behind the text";
    }
    for (const auto& frame : media->screenshotsBlack)
        EXPECT_TRUE(inkIsAll(frame, {0, 0, 0, 1}));
}

TEST_F(EditorFramesTest, PhoneFramesAre351PointsWideAndThreeOrFiveRowsHigh)
{
    auto media = pressContinue();
    ASSERT_TRUE(media);
    for (const auto& frame : media->screenshotsBlack) {
        // Three rows of 351 / 14 points give about 75.2 points of height. After the yards and hole
        // switches are turned on, there are five rows.
        EXPECT_EQ(frame.scale(), 3);
        EXPECT_NEAR(frame.size().width, 351, 1.0 / 3);
        EXPECT_NEAR(frame.size().height, 3 * 351.0 / 14, 1.0 / 3);
    }
    navigation().popViewController(false);
    harness.tap(*editor.yardsSwitch);
    app.settle();
    harness.tap(*editor.holeSwitch);
    app.settle();
    media = pressContinue();
    ASSERT_TRUE(media);
    EXPECT_NEAR(media->screenshotsWhite.front().size().height, 5 * 351.0 / 14, 1.0 / 3);
}

TEST_F(EditorFramesTest, AfterThePushTheEditorLooksAsBeforeAndKeepsTheFrames)
{
    chooseHoles(4);
    auto media = pressContinue();
    ASSERT_TRUE(media);
    EXPECT_EQ(media->selectedHoles, 4);
    EXPECT_EQ(media->title(), "Add your media");
    // The editor keeps the frames it handed over. Once pushed, the card is back to its on-screen
    // look: black background, the cover overlay removed and white text.
    EXPECT_EQ(editor.screenshotsWhite, media->screenshotsWhite);
    EXPECT_EQ(editor.screenshotsBlack, media->screenshotsBlack);
    EXPECT_NE(media->screenshotsWhite, media->screenshotsBlack);
    EXPECT_TRUE(editor.scorecardView->backgroundColor() == Color::black());
    EXPECT_EQ(editor.scorecardTempOverlay->superviewPointer(), nullptr) << "the cover is gone";
    for (const auto& row : {editor.holeRow, editor.yardsRow, editor.parRow, editor.scoreRow})
        for (const auto& cell : app.cells(row))
            EXPECT_TRUE(cell->textColor() == Color::white());
    EXPECT_TRUE(editor.appLabel->textColor() == Color::white());

    navigation().popViewController(false);
    app.settle();
    auto again = pressContinue();
    ASSERT_TRUE(again);
    // The card is unchanged between the two presses, so the second screen gets the same frames.
    EXPECT_NE(again, media) << "each Continue pushes a new media screen";
    EXPECT_EQ(again->screenshotsWhite, editor.screenshotsWhite);
}

// An edit still open when Continue is pressed is finished first: the frames are those of the finished edit.
TEST(EditorFramesOpenEditTest, ACellStillBeingEditedShowsItsNewValueMarkerAndTotals)
{
    // A score case empties hole 4 with one backspace. A yards case clears hole 2 and types "12",
    // which stays open because it is under three digits.
    struct Case {
        const char* row;
        size_t hole;
        int backspaces;
        std::string typed;
    };
    enum class Edit { none, finishedFirst, leftOpen };
    for (const Case& c : {Case{"score", 4, 1, ""}, Case{"yards", 2, 3, "12"}}) {
        SCOPED_TRACE(c.row);
        auto frames = [&](Edit edit) {
            // Each call builds its own Harness and editor, so the three runs share no state.
            Harness harness;
            LaunchedEditor app(harness);
            auto& editor = *app.editor;
            bool yards = std::string(c.row) == "yards";
            if (yards) {
                harness.tap(*editor.yardsSwitch);
                app.settle();
            }
            auto& cell = app.cell(yards ? editor.yardsRow : editor.scoreRow, c.hole);
            if (edit != Edit::none) {
                harness.tap(cell);
                harness.pressBackspace(c.backspaces);
                harness.typeText(c.typed);
                EXPECT_EQ(harness.firstResponder(), &cell) << "still editing";
            }
            if (edit == Edit::finishedFirst)
                editor.dismissKeyboard();
            app.settle(); // the button has moved with the keyboard
            EXPECT_EQ(harness.firstResponder() == &cell, edit == Edit::leftOpen);
            harness.tap(*harness.findViewWithText("Continue"));
            EXPECT_EQ(editor.screenshotsWhite.size(), 10u);
            return std::pair(editor.screenshotsWhite, editor.screenshotsBlack);
        };
        auto untouched = frames(Edit::none);
        auto finished = frames(Edit::finishedFirst);
        auto open = frames(Edit::leftOpen);
        // An edit left open at Continue must give the same white and black frames as one ended
        // first, and both must differ from an untouched card.
        EXPECT_FALSE(untouched.first == finished.first) << "the edit shows in the frames";
        EXPECT_TRUE(finished.first == open.first);
        EXPECT_TRUE(finished.second == open.second);
    }
}

} // namespace
