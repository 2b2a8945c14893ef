/*
 * Runs the two export roads once a resolution is chosen on the sheet. The video road asks for
 * add-only library access, hops to the main queue, estimates hole ends when none were marked,
 * tints the frames, and hands a schedule and the overlay's fractions of the preview to an overlay
 * export session. Its result goes to handleExportCompletion, which saves the movie or closes the
 * loading card with a toast. The photo road copies its inputs on the main thread, composes the
 * image on a global queue and saves it back on the main thread. Both roads show a loading card
 * after a short delay and tag their work with exportNumber_.
 */
#include "src/export/FinalVideoViewController.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/GlobalQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UUID.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/Asset.h"
#include "kit/media/ExportSession.h"
#include "kit/photos/SavedPhotosAlbum.h"
#include "kit/ui/NavigationController.h"
#include "src/export/ExportResolution.h"
#include "src/export/HoleEndEstimate.h"
#include "src/export/OverlayVideoExport.h"
#include "src/export/PhotoComposite.h"
#include "src/scorecard/ScorecardLists.h"

#include <algorithm>

namespace tarvel {

namespace {

// Passed to estimateHoleEndTimes as the least gap, in seconds, between estimated hole ends.
constexpr double minimumHoleGap = 7.0;
constexpr double cardDelay = 0.5;
// How often, in seconds, a waiting card checks again whether another controller is still
// presented.
constexpr double sheetLeavingRetry = 0.05;
// How long the image-mode card runs, and the least it stays on screen.
constexpr double imageCardSeconds = 5;

// What the photo's background work reads, taken on the main thread before it starts.
struct ImageExportInputs {
    kit::Image photo;
    kit::Image lastFrame;
    kit::Color overlayColor;
    kit::Rect overlayRect;
    kit::Size previewSize;
};

// Each movie gets a fresh UUID name in the temporary directory, so no export overwrites another's
// file.
kit::URL newMovieURL()
{
    return kit::FileManager::defaultManager().temporaryDirectory().appendingPathComponent(
        kit::UUID().uuidString() + ".mov");
}

} // namespace

void FinalVideoViewController::exportResolutionChosen(int resolution)
{
    // The number is raised before the road splits, so photo and video exports alike get a new one.
    didShowToast = false;
    ++exportNumber_;
    kit::Size renderSize = renderSizeForResolution(resolution);
    resolutionSelection = resolution;
    if (pickedImage) {
        startImageExport();
        return;
    }
    std::weak_ptr<FinalVideoViewController> weakSelf =
        std::static_pointer_cast<FinalVideoViewController>(sharedController());
    // The answer may come on any thread; beginVideoExport moves it to the main queue.
    kit::PhotoLibrary::requestAuthorization(kit::PhotoLibraryAccessLevel::addOnly,
                                            [weakSelf, renderSize](kit::PhotoLibraryAuthorizationStatus status) {
                                                beginVideoExport(status, weakSelf, renderSize);
                                            });
}

void FinalVideoViewController::beginVideoExport(kit::PhotoLibraryAuthorizationStatus status,
                                                std::weak_ptr<FinalVideoViewController> screen, kit::Size renderSize)
{
    // The screen is held weakly, so a screen that has gone by the time access is answered starts
    // nothing.
    kit::MainQueue::async([status, screen, renderSize] {
        if (auto self = screen.lock())
            self->prepareVideoExport(status, renderSize);
    });
}

void FinalVideoViewController::prepareVideoExport(kit::PhotoLibraryAuthorizationStatus status, kit::Size renderSize)
{
    // Any status other than authorized, or a missing video URL, ends the export without a card or
    // toast.
    if (status != kit::PhotoLibraryAuthorizationStatus::authorized || !videoURL)
        return;
    videoView->layoutIfNeeded();
    // The score list is read again, so the estimate uses the latest stored list.
    loadScoreArray();
    double duration = kit::URLAsset::make(*videoURL)->duration().seconds();
    // Estimates run only when no hole ends were marked; a partly marked list is used as it is.
    if (timestamps.empty())
        timestamps = estimateHoleEndTimes(scoreArray, selectedHoles, duration, minimumHoleGap);
    auto tinted = tintScreenshots(chosenScreenshots(), overlayColor());
    if (tinted.empty()) {
        reportNothingToExport();
        return;
    }
    std::weak_ptr<FinalVideoViewController> weakSelf =
        std::static_pointer_cast<FinalVideoViewController>(sharedController());
    // The saving is done by handleExportCompletion; this completion only logs a failure.
    exportVideoWithOverlay(*videoURL, makeSchedule(tinted, timestamps), renderSize, overlayFractions(),
                           [weakSelf](kit::Result<kit::URL> outcome) {
                               if (auto self = weakSelf.lock())
                                   self->logExportFailure(outcome);
                           });
}

OverlayFractions FinalVideoViewController::overlayFractions()
{
    videoView->layoutIfNeeded();
    kit::Rect overlay = scorecardImageView->frame();
    kit::Size preview = videoView->bounds().size;
    // Example: an overlay at (40, 44) sized 200 by 100 in a 400 by 300 preview gives about (0.1,
    // 0.147, 0.5, 0.333).
    return {overlay.minX() / preview.width, overlay.minY() / preview.height, overlay.width() / preview.width,
            overlay.height() / preview.height};
}

kit::Color FinalVideoViewController::overlayColor() const
{
    // The transparency becomes the colour's alpha, 0.75 by default.
    return scorecardColor.withAlphaComponent(scorecardTransparency);
}

std::shared_ptr<LoadingViewController> FinalVideoViewController::makeLoadingCard(bool imageMode)
{
    auto card = std::make_shared<LoadingViewController>();
    card->delegate = std::static_pointer_cast<FinalVideoViewController>(sharedController());
    card->isImageMode = imageMode;
    card->modalPresentationStyle = kit::ModalPresentationStyle::overFullScreen;
    // loadingVC always names the newest card; the failure and photo paths act on it.
    loadingVC = card;
    return card;
}

// A card whose export failed before it came in is not shown at all. The resolution sheet is normally gone
// by then; while it is still leaving, the card waits for it a little.
void FinalVideoViewController::presentLoadingCardSoon(const std::shared_ptr<LoadingViewController>& card,
                                                      double delay)
{
    auto self = std::static_pointer_cast<FinalVideoViewController>(sharedController());
    kit::MainQueue::asyncAfter(delay, [self, card] {
        // A card marked finished before its delay ran out is never presented.
        if (card->didFinishExporting)
            return;
        // The sheet may be presented from the navigation controller, so that is where a
        // still-presented controller is looked for; the check repeats every 0.05 seconds until
        // nothing is presented.
        kit::ViewController* presenter = self->navigationController();
        if (!presenter)
            presenter = self.get();
        if (presenter->presentedViewController())
            self->presentLoadingCardSoon(card, sheetLeavingRetry);
        else
            self->present(card, true);
    });
}

void FinalVideoViewController::exportVideoWithOverlay(const kit::URL& url, std::vector<ScheduleEntry> schedule,
                                                      kit::Size renderSize, OverlayFractions fractions,
                                                      std::function<void(kit::Result<kit::URL>)> completion)
{
    auto source = openVideoForExport(url);
    auto card = makeLoadingCard(false);
    // The movie is this export's even when it is written after the card has closed and the next one began.
    int exportNumber = exportNumber_;
    // The card is made before this check, so a failure here finds it in loadingVC, not yet shown,
    // and only the toast appears.
    if (!source) {
        handleExportCompletion(source.error(), completion, exportNumber);
        return;
    }
    OverlayExportRequest request;
    request.source = source.value();
    request.schedule = std::move(schedule);
    request.renderSize = renderSize;
    request.fractions = fractions;
    // The frame rate comes from the chosen resolution and the source track's nominal rate.
    request.frameRate = exportFrameRate(resolutionSelection, request.source.videoTrack->nominalFrameRate());
    request.outputURL = newMovieURL();
    // Queued before the session is made, so a session failure just below marks the card finished
    // within the 0.5-second delay and it never shows.
    presentLoadingCardSoon(card, cardDelay);

    auto session = makeOverlayExportSession(request);
    if (!session) {
        handleExportCompletion(session.error(), completion, exportNumber);
        return;
    }
    // The card is handed the session once it exists.
    card->exporter = session.value();
    auto self = std::static_pointer_cast<FinalVideoViewController>(sharedController());
    startOverlayExport(session.value(), [self, completion, exportNumber](kit::Result<kit::URL> outcome) mutable {
        // Moved rather than copied, so that the screen is let go on the main thread.
        kit::MainQueue::async([self = std::move(self), completion = std::move(completion), outcome, exportNumber] {
            self->handleExportCompletion(outcome, completion, exportNumber);
        });
    });
}

void FinalVideoViewController::handleExportCompletion(const kit::Result<kit::URL>& outcome,
                                                      const std::function<void(kit::Result<kit::URL>)>& completion,
                                                      int exportNumber)
{
    // Success saves the movie under this export's number; failure closes the card and tells why.
    // The completion runs afterwards in both cases.
    if (outcome) {
        saveMovieOfExport(outcome.value(), exportNumber);
    } else {
        kit::Error error = outcome.error();
        closeLoadingCardAfterFailure(error.localizedDescription);
    }
    if (completion)
        completion(outcome);
}

void FinalVideoViewController::logExportFailure(const kit::Result<kit::URL>& outcome)
{
    if (!outcome)
        kit::console::print("Failed " + outcome.error().description());
}

// The bar of a failed export never fills, so the card is closed here and the golfer told why.
void FinalVideoViewController::closeLoadingCardAfterFailure(const std::string& reason)
{
    auto self = std::static_pointer_cast<FinalVideoViewController>(sharedController());
    auto tell = [self, reason] { self->showExportFailedToast(reason); };
    auto card = loadingVC;
    // With no card, or one already finished, the toast is shown at once.
    if (!card || card->didFinishExporting) {
        tell();
        return;
    }
    bool shown = card->presentingViewController() != nullptr;
    // Marked before dismissing, so a presentation still waiting in presentLoadingCardSoon skips
    // it; a card not yet shown just gets the toast.
    card->didFinishExporting = true;
    if (shown)
        card->dismissFuncWithCompletion(tell);
    else
        tell();
}

void FinalVideoViewController::reportNothingToExport()
{
    kit::console::print("Nothing to export: the scorecard has no frames.");
    showExportFailedToast("The scorecard has no frames to show");
}

void FinalVideoViewController::startImageExport()
{
    // The layout pass makes the overlay's frame and the preview's size current before they are
    // copied.
    view()->layoutIfNeeded();
    const auto& frames = chosenScreenshots();
    // With no frames there is nothing to composite, so only the failure toast appears and no card
    // is made.
    if (frames.empty()) {
        reportNothingToExport();
        return;
    }
    auto card = makeLoadingCard(true);
    card->duration = imageCardSeconds;
    // The start time lets saveComposedImage keep the card up for its full duration.
    loadingStartTime = kit::Clock::current().mediaTime();
    presentLoadingCardSoon(card, cardDelay);

    // The overlay's frame is in the preview's coordinates, since the overlay is the preview's
    // subview; the preview's size lets the composite scale it to the photo.
    ImageExportInputs inputs{*pickedImage, frames.back(), overlayColor(), scorecardImageView->frame(),
                             videoView->bounds().size};
    auto self = std::static_pointer_cast<FinalVideoViewController>(sharedController());
    // A quit waits for it: its hop back holds the screen, and must come before the run loop is gone.
    kit::GlobalQueue::async(kit::StopRegistry::Stage::photoWork, [inputs, self]() mutable {
        auto tinted = tintScreenshots({inputs.lastFrame}, inputs.overlayColor);
        kit::Image composed;
        // If tinting yields nothing, composed stays empty and the main-thread hop reports a
        // failure.
        if (!tinted.empty())
            composed = compositeScorecard(inputs.photo, tinted.front(), inputs.previewSize, inputs.overlayRect);
        kit::MainQueue::async([self = std::move(self), composed] {
            if (composed.isEmpty())
                self->closeLoadingCardAfterFailure("The scorecard could not be drawn into the photo");
            else
                self->saveComposedImage(composed);
        });
    });
}

void FinalVideoViewController::saveComposedImage(const kit::Image& composed)
{
    auto self = std::static_pointer_cast<FinalVideoViewController>(sharedController());
    // The number is read now, so a later export cannot change which export this save answers for.
    int exportNumber = exportNumber_;
    kit::imageWriteToSavedPhotosAlbum(composed, [self, exportNumber](std::optional<kit::Error> error) {
        self->imageDidFinishSaving(exportNumber, error);
    });
    // The card stays at least its full five seconds, whenever the photo is done.
    double wait = std::max(loadingStartTime + imageCardSeconds - kit::Clock::current().mediaTime(), 0.0);
    auto card = loadingVC;
    kit::MainQueue::asyncAfter(wait, [card] {
        if (card)
            card->imageWorkCompleted = true;
    });
}

} // namespace tarvel
