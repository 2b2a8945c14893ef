/*
 * Tests the export sheet and the progress card on their own, each presented over a plain screen
 * that records every delegate call it receives. The sheet tests check its rows, checkmarks,
 * default resolution, render sizes, the ways to close it, and when a store review is requested.
 * The card tests check how the progress bar fills on its clock, and that a photo card closes only
 * after both the clock and the work are done. Each test builds a new harness, so no state is
 * carried between tests.
 */
#include "src/export/ExportViewController.h"
#include "src/export/LoadingViewController.h"

#include "kit/services/StoreReviewController.h"
#include "kit/testing/Harness.h"
#include "src/app/AppDelegate.h"
#include "src/app/ApplicationManifest.h"
#include "src/export/ExportResolution.h"
#include "src/ui/ColorAssets.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

// The screen the sheet and the card report to.
class RecordingScreen : public kit::ViewController,
                        public ExportViewControllerDelegate,
                        public LoadingViewControllerDelegate {
public:
    // Every callback only records its arguments or counts the call, so tests can check what was
    // reported and how many times.
    void exportResolutionChosen(int resolution) override { chosen.push_back(resolution); }
    void didFinishVideoExport() override { ++videoEnds; }
    void didFinishImageExport() override { ++imageEnds; }
    std::vector<int> chosen;
    int videoEnds = 0;
    int imageEnds = 0;
};

struct SheetOnScreen {
    // Review requests are cleared first because they are held statically and could otherwise leak
    // in from earlier tests. The delegate is set before presenting. The 0.7 s advance lets the
    // presentation finish before any tap.
    explicit SheetOnScreen(kit::Harness& harness) : harness(harness)
    {
        kit::StoreReviewController::clearRequests();
        screen = std::make_shared<RecordingScreen>();
        harness.makeWindow(screen);
        sheet = std::make_shared<ExportViewController>();
        sheet->delegate = screen;
        sheet->modalPresentationStyle = kit::ModalPresentationStyle::overFullScreen;
        screen->present(sheet, true);
        harness.advance(0.7);
    }
    std::vector<std::shared_ptr<kit::View>> rows() const { return sheet->resolutionStack->arrangedSubviews(); }
    kit::View& checkmarkOf(size_t row) const
    {
        // Each row finds its checkmark by tag; a shown checkmark has alpha 1 and a hidden one has
        // alpha 0.
        return *rows().at(row)->viewWithTag(ExportViewController::checkmarkTag);
    }
    // The search is limited to the sheet's view, so text with the same words elsewhere in the
    // window is ignored.
    void tapText(const std::string& text) const { harness.tap(*harness.findViewWithText(text, sheet->view().get())); }

    kit::Harness& harness;
    std::shared_ptr<RecordingScreen> screen;
    std::shared_ptr<ExportViewController> sheet;
};

TEST(SheetAndCardTest, TheSheetOffersFourResolutionsAndHandsBackTheChosenIndex)
{
    kit::Harness harness;
    SheetOnScreen shown(harness);
    auto rows = shown.rows();
    ASSERT_EQ(rows.size(), exportResolutions.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row's tag equals its index, which is the value handed back to the delegate.
        EXPECT_EQ(rows[i]->tag(), static_cast<int>(i));
        EXPECT_TRUE(harness.findViewWithText(exportResolutions[i].title, rows[i].get()));
        EXPECT_EQ(shown.checkmarkOf(i).alpha(), i == 0 ? 1 : 0);
    }
    EXPECT_EQ(*shown.sheet->view()->backgroundColor(), kit::Color::black().withAlphaComponent(0.45))
        << "the backdrop has darkened";

    // The selected row again changes nothing; another one takes the checkmark and the background.
    harness.tap(*rows[0]);
    // Tapping the row that is already selected leaves the resolution at 0.
    EXPECT_EQ(shown.sheet->resolution, 0);
    harness.tap(*rows[2]);
    EXPECT_EQ(shown.sheet->resolution, 2);
    EXPECT_EQ(shown.checkmarkOf(0).alpha(), 0);
    EXPECT_EQ(shown.checkmarkOf(2).alpha(), 1);
    EXPECT_EQ(rows[0]->backgroundColor(), kit::Color::clear());
    EXPECT_EQ(rows[2]->backgroundColor(), ColorAssets::cellColor());

    shown.tapText("Export video");
    EXPECT_EQ(shown.screen->chosen, std::vector<int>{2});
    harness.advance(1);
    EXPECT_FALSE(shown.screen->presentedViewController()) << "the sheet has closed";
}

TEST(SheetAndCardTest, ExportWithoutTouchingARowHandsTheHighestResolution)
{
    kit::Harness harness;
    SheetOnScreen shown(harness);
    shown.tapText("Export video");
    EXPECT_EQ(shown.screen->chosen, std::vector<int>{0});
    // Index 0 renders 2160 x 3840 and index 3 renders 540 x 960. Any index outside the table, such
    // as 7 or -1, falls back to 1080 x 1920.
    EXPECT_EQ(renderSizeForResolution(0), (kit::Size{2160, 3840}));
    EXPECT_EQ(renderSizeForResolution(3), (kit::Size{540, 960}));
    EXPECT_EQ(renderSizeForResolution(7), (kit::Size{1080, 1920}));
    EXPECT_EQ(renderSizeForResolution(-1), (kit::Size{1080, 1920}));
}

// A sheet at the root of its window, which nothing can dismiss: it stays in the window, so a review asked for
// after a tap would be recorded.
std::shared_ptr<ExportViewController> sheetThatStaysInItsWindow(kit::Harness& harness)
{
    registerApplicationManifest();
    harness.launch([] { return std::make_shared<AppDelegate>(); });
    kit::StoreReviewController::clearRequests();
    auto sheet = std::make_shared<ExportViewController>();
    // As the window's root, the sheet has nothing to be dismissed from. A timer that only requests
    // a review while the sheet is in a window can therefore still fire.
    harness.window()->setRootViewController(sheet);
    harness.advance(0.7);
    return sheet;
}

TEST(SheetAndCardTest, CancelAndATapOutsideTheCardCloseWithoutAnExportOrAReview)
{
    for (bool cancel : {true, false}) {
        const char* way = cancel ? "Cancel" : "outside";
        {
            kit::Harness harness;
            SheetOnScreen shown(harness);
            if (cancel)
                shown.tapText("Cancel");
            else
                harness.tap(kit::Point{harness.window()->bounds().midX(), 60});
            harness.advance(1.5);
            EXPECT_FALSE(shown.screen->presentedViewController()) << way;
            EXPECT_TRUE(shown.screen->chosen.empty()) << way;
        }
        {
            // Presented, the sheet is gone before a review could be asked for; this one stays.
            kit::Harness harness;
            auto sheet = sheetThatStaysInItsWindow(harness);
            if (cancel)
                harness.tap(*harness.findViewWithText("Cancel", sheet->view().get()));
            else
                harness.tap(kit::Point{harness.window()->bounds().midX(), 60});
            harness.advance(1.5);
            // The sheet is first confirmed to still be in the window, so the empty request list
            // cannot come from the sheet having left.
            ASSERT_EQ(sheet->view()->window(), harness.window()) << way;
            EXPECT_TRUE(harness.storeReviewRequests().empty()) << way;
        }
    }
}

TEST(SheetAndCardTest, TheReviewIsAskedForSevenTenthsAfterTheTapOnlyWhileTheSheetIsInAWindow)
{
    {
        // Presented: the sheet has left its window when the moment comes.
        kit::Harness harness;
        SheetOnScreen shown(harness);
        shown.tapText("Export video");
        harness.advance(1.5);
        EXPECT_TRUE(harness.storeReviewRequests().empty());
    }
    {
        // A sheet that stays in its window asks at 0.7 s, not before.
        kit::Harness harness;
        auto sheet = sheetThatStaysInItsWindow(harness);
        // Calling the handler directly starts the 0.7 s timer without also closing the sheet.
        sheet->continueButtonTapped();
        // At 0.69 s no request has been made; by 0.71 s exactly one has.
        harness.advance(0.69);
        EXPECT_TRUE(harness.storeReviewRequests().empty());
        harness.advance(0.02);
        EXPECT_EQ(harness.storeReviewRequests().size(), 1u);
    }
}

struct CardOnScreen {
    CardOnScreen(kit::Harness& harness, double duration, bool imageMode) : harness(harness)
    {
        screen = std::make_shared<RecordingScreen>();
        harness.makeWindow(screen);
        card = std::make_shared<LoadingViewController>();
        card->delegate = screen;
        card->isImageMode = imageMode;
        card->duration = duration;
        card->modalPresentationStyle = kit::ModalPresentationStyle::overFullScreen;
        screen->present(card, true);
        // Waits at most 40 × 0.05 = 2 s for the card to become visible.
        for (int step = 0; step < 40 && !card->isVisible(); ++step)
            harness.advance(0.05);
    }
    double barShare() const
    {
        // The bar's width as a share of its container, from 0 (empty) to 1 (full).
        return card->progressView->frame().width() / card->loadViewContainer->bounds().width();
    }
    bool told() const { return screen->imageEnds + screen->videoEnds > 0; }

    kit::Harness& harness;
    std::shared_ptr<RecordingScreen> screen;
    std::shared_ptr<LoadingViewController> card;
};

TEST(SheetAndCardTest, ThePhotoCardFillsOnItsClockAndClosesOnceTheWorkIsDone)
{
    struct Case {
        double duration;
        double clock; // what a duration of 0 or less becomes
        double workDoneAt;
    };
    // Three cases: work finishes at 3 s on a 5 s clock, work finishes at 7 s after a 5 s clock,
    // and a duration of 0 becomes a 6 s clock with the work done at 4 s.
    for (Case c : {Case{5, 5, 3}, Case{5, 5, 7}, Case{0, 6, 4}}) {
        kit::Harness harness;
        CardOnScreen shown(harness, c.duration, true);
        ASSERT_TRUE(shown.card->isVisible());
        EXPECT_TRUE(harness.findViewWithText("Processing"));
        EXPECT_TRUE(harness.findViewWithText("Please don't close this app or put it in the background"));
        double half = c.clock / 2;
        harness.advance(half);
        EXPECT_NEAR(shown.barShare(), 0.5, 0.05) << "half way through " << c.clock << " s";
        // This brings total time to workDoneAt; for the 0-duration case, 3 + 1 = 4 s.
        harness.advance(c.workDoneAt - half);
        // Full or not, the card waits for the work.
        EXPECT_FALSE(shown.told());
        EXPECT_TRUE(shown.screen->presentedViewController());
        shown.card->imageWorkCompleted = true;
        if (c.workDoneAt < c.clock) {
            // Stops 0.15 s short of the clock's end; in the last case that is 4 + 1.85 = 5.85 s,
            // and nothing has been reported yet.
            harness.advance(c.clock - c.workDoneAt - 0.15);
            EXPECT_FALSE(shown.told()) << "the clock is not full yet";
        }
        // 1.5 s covers the rest of the clock and the dismissal. The card must report exactly once,
        // as a photo, stop its timer and close.
        harness.advance(1.5);
        EXPECT_EQ(shown.screen->imageEnds, 1) << "told once, for a photo";
        EXPECT_EQ(shown.screen->videoEnds, 0);
        EXPECT_FALSE(shown.screen->presentedViewController());
        EXPECT_TRUE(shown.card->didFinishExporting);
        EXPECT_FALSE(shown.card->progressTimer);
    }
}

TEST(SheetAndCardTest, AVideoCardWithoutAnExporterLeavesItsBarAlone)
{
    kit::Harness harness;
    CardOnScreen shown(harness, 0, false);
    EXPECT_TRUE(harness.findViewWithText("Downloading"));
    // In video mode with no exporter, ten seconds pass with the bar still empty, the card still
    // presented and no callback made.
    harness.advance(10);
    EXPECT_EQ(shown.barShare(), 0);
    EXPECT_TRUE(shown.screen->presentedViewController());
    EXPECT_FALSE(shown.told());
}

} // namespace
} // namespace tarvel
