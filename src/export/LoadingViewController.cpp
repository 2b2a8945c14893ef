/*
 * Runs the progress card shown at the bottom of the screen while a video downloads or a photo is
 * processed. A timer started when the card is presented reads either the exporter's progress or,
 * for a photo, the time elapsed against a duration, and animates the bar's width to match. When
 * the bar is full, and a photo's work is also marked complete, the card clears its backdrop,
 * closes itself, and then tells its delegate which kind of export finished. isImageMode and
 * duration are read when the view loads and when the timer starts, so they must be set before
 * then.
 */
#include "src/export/LoadingViewController.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/ExportSession.h"
#include "kit/ui/Label.h"
#include "src/export/Backdrop.h"
#include "src/ui/ColorAssets.h"

#include <algorithm>

namespace tarvel {

namespace {

constexpr double tickInterval = 0.1;
// Seconds a photo's bar takes to fill when no positive duration was given.
constexpr double defaultImageDuration = 6;

std::shared_ptr<kit::Label> makeCardLabel(const std::string& text, kit::Font font, kit::Color color)
{
    auto label = kit::makeView<kit::Label>();
    label->setText(text);
    label->setTextAlignment(kit::TextAlignment::center);
    label->setFont(font);
    label->setTextColor(color);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

} // namespace

// The track view exists from construction, before the view loads, because buildProgressCard adds
// it to the card and updateProgress reads its width.
LoadingViewController::LoadingViewController() : loadViewContainer(kit::makeView<kit::View>())
{
    closesOnlyAtItsOwnEnd = true;
}

LoadingViewController::~LoadingViewController() { stopProgressTimer(); }

void LoadingViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::clear());
    auto self = sharedController();
    // The backdrop fades in after 0.3 s. The closure holds the screen strongly until then.
    kit::MainQueue::asyncAfter(0.3, [self] { fadeInBackdrop(*self); });
    buildProgressCard();
}

void LoadingViewController::buildProgressCard()
{
    auto card = kit::makeView<kit::View>();
    card->setCornerRadius(20);
    card->setBackgroundColor(kit::Color::systemGray6());
    card->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(card);

    // The title is chosen once, when the view loads, from the mode set at that time.
    auto title = makeCardLabel(isImageMode ? "Processing" : "Downloading",
                               kit::Font::systemFont(20, kit::FontWeight::semibold), kit::Color::label());
    auto hint = makeCardLabel("Please don't close this app or put it in the background",
                              kit::Font::systemFont(14, kit::FontWeight::medium), kit::Color::systemGray());
    hint->setNumberOfLines(2);
    card->addSubview(title);
    card->addSubview(hint);

    auto& track = *loadViewContainer;
    track.setBackgroundColor(kit::Color::systemGray4());
    track.setClipsToBounds(true);
    track.setCornerRadius(2);
    track.setTranslatesAutoresizingMaskIntoConstraints(false);
    card->addSubview(loadViewContainer);

    progressView = kit::makeView<kit::View>();
    progressView->setBackgroundColor(ColorAssets::accentColor());
    progressView->setClipsToBounds(true);
    progressView->setCornerRadius(2);
    progressView->setTranslatesAutoresizingMaskIntoConstraints(false);
    track.addSubview(progressView);
    // Kept so that updateProgress can change the bar's width. It starts at zero width.
    progressWidthConstraint = progressView->widthAnchor().constraintEqualToConstant(0);

    kit::LayoutConstraint::activate({
        card->centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
        card->widthAnchor().constraintEqualTo(view()->widthAnchor(), bottomCardWidthFactor()),
        card->bottomAnchor().constraintEqualTo(view()->bottomAnchor()),
        title->centerXAnchor().constraintEqualTo(card->centerXAnchor()),
        title->topAnchor().constraintEqualTo(card->topAnchor(), 44),
        hint->centerXAnchor().constraintEqualTo(card->centerXAnchor()),
        hint->topAnchor().constraintEqualTo(title->bottomAnchor(), 16),
        hint->widthAnchor().constraintEqualToConstant(200),
        track.centerXAnchor().constraintEqualTo(card->centerXAnchor()),
        track.topAnchor().constraintEqualTo(hint->bottomAnchor(), 80),
        track.widthAnchor().constraintEqualTo(card->widthAnchor(), 0.6),
        track.heightAnchor().constraintEqualToConstant(4),
        // The card is as tall as its content: 120 points below the track, the least the card allows.
        track.bottomAnchor().constraintEqualTo(card->bottomAnchor(), -120),
        progressView->leadingAnchor().constraintEqualTo(track.leadingAnchor()),
        progressView->centerYAnchor().constraintEqualTo(track.centerYAnchor()),
        progressView->heightAnchor().constraintEqualTo(track.heightAnchor()),
        progressWidthConstraint,
    });
}

// A screen put over the card and gone again brings it back on screen mid-way: its flags, clock and ticks
// go on from where they were, or a photo's work flag, set once, would be lost.
void LoadingViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    // Only a fresh presentation resets the card. Coming back from under another screen goes on as
    // before.
    if (!isBeingPresented())
        return;
    // The photo's work flag is kept: a card held back while another screen was up can come in after the
    // work is done, and the flag is set only once.
    didFinishExporting = false;
    startTime = 0;
    stopProgressTimer();
    progressWidthConstraint->setConstant(0);
    view()->layoutIfNeeded();
}

void LoadingViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    if (!isBeingPresented())
        return;
    // A photo's clock starts when the card is fully on screen, not when it was built.
    if (isImageMode)
        startTime = kit::Clock::current().mediaTime();
    startProgressTimer();
}

void LoadingViewController::viewDidDisappear(bool animated)
{
    kit::ViewController::viewDidDisappear(animated);
    // Under a screen put over it the card goes on ticking, so that it closes at its own end.
    if (isBeingDismissed())
        stopProgressTimer();
}

void LoadingViewController::startProgressTimer()
{
    if (isImageMode && duration <= 0)
        duration = defaultImageDuration;
    // Any earlier timer is stopped first, so two timers never tick at once.
    stopProgressTimer();
    std::weak_ptr<LoadingViewController> weakSelf = std::static_pointer_cast<LoadingViewController>(sharedController());
    progressTimer = kit::Timer::scheduledTimer(tickInterval, true, [weakSelf](kit::Timer&) {
        if (auto self = weakSelf.lock())
            self->updateProgress();
    });
}

void LoadingViewController::stopProgressTimer()
{
    if (progressTimer)
        progressTimer->invalidate();
    progressTimer.reset();
}

void LoadingViewController::updateProgress()
{
    float progress = 0;
    if (isImageMode)
        progress = static_cast<float>(std::min((kit::Clock::current().mediaTime() - startTime) / duration, 1.0));
    else if (exporter)
        progress = static_cast<float>(exporter->progress());
    else
        return;

    auto self = std::static_pointer_cast<LoadingViewController>(sharedController());
    kit::View::animate(tickInterval, [self, progress] {
        self->progressWidthConstraint->setConstant(self->loadViewContainer->bounds().width() * progress);
        self->view()->layoutIfNeeded();
    });

    // A full photo bar still waits for imageWorkCompleted. didFinishExporting makes the close
    // happen only once for each presentation.
    bool full = progress >= 1 && !didFinishExporting && (!isImageMode || imageWorkCompleted);
    if (!full)
        return;
    didFinishExporting = true;
    std::weak_ptr<LoadingViewController> weakSelf = self;
    bool isImage = isImageMode;
    dismissFuncWithCompletion([weakSelf, isImage] {
        // The delegate is told on a later main-queue turn, after the close has finished, and only
        // if the card still exists.
        kit::MainQueue::async([weakSelf, isImage] {
            if (auto card = weakSelf.lock())
                card->loadingFinished(isImage);
        });
    });
}

void LoadingViewController::dismissFuncWithCompletion(std::function<void()> completion)
{
    // The timer stops before the close, so no further tick can start a second one.
    stopProgressTimer();
    auto self = sharedController();
    kit::View::animate(0.1, [self] { clearBackdrop(*self); });
    // The close waits the 0.1 s that the backdrop takes to clear.
    kit::MainQueue::asyncAfter(0.1, [self, completion = std::move(completion)] {
        self->dismissPresentation(true, [completion] {
            if (completion)
                completion();
        });
    });
}

void LoadingViewController::loadingFinished(bool isImage)
{
    auto told = delegate.lock();
    // The delegate is held weakly. If it is gone, the finish is not reported.
    if (!told)
        return;
    if (isImage)
        told->didFinishImageExport();
    else
        told->didFinishVideoExport();
}

} // namespace tarvel
