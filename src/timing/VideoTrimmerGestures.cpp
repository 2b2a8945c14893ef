/*
 * Turns drags into scrubbing, zooms the time scale when the finger rests, and places numbered
 * markers. handleScrubGesture runs one scrub: began arms the impact haptic and sends
 * scrubbingDidBegin, each change moves the progress (clamped to the selected range) and restarts a
 * 0.5 s wait, and end or cancel sends scrubbingDidEnd and then calls finishInteraction. If the
 * wait runs out, zoomAroundProgress narrows the shown range around the indicator;
 * finishInteraction cancels the wait and animates back out. The clamp flag is cleared when a scrub
 * begins, and the zoom flag when it ends.
 */
#include "src/timing/VideoTrimmer.h"

#include "kit/foundation/RunLoop.h"
#include "src/ui/ColorAssets.h"

#include <limits>
#include <string>

namespace tarvel {

namespace {

// Seconds the finger must rest after its last move before the view zooms in.
constexpr double zoomWait = 0.5;
constexpr double scaleAnimationDuration = 0.5;
// Seconds: the zoomed window is this long unless the whole video is shorter.
constexpr double longestWholeWindow = 4;
constexpr double dotSide = 14;

void selectionHaptic() { kit::SelectionFeedbackGenerator().selectionChanged(); }

// Begins at touch-down and never fails by moving: a drag that starts on contact.
std::shared_ptr<kit::LongPressGestureRecognizer> makeDragRecognizer()
{
    auto recognizer = std::make_shared<kit::LongPressGestureRecognizer>();
    recognizer->setMinimumPressDuration(0);
    recognizer->setAllowableMovement(std::numeric_limits<double>::max());
    return recognizer;
}

} // namespace

// Made while the strip is constructed, before anything holds it; the recognizers sit on views only the
// strip holds, so they never outlive it.
void VideoTrimmer::setUpGestures()
{
    progressGestureRecognizer = makeDragRecognizer();
    progressGestureRecognizer->addAction([this](kit::GestureRecognizer& r) { progressGrabberPanned(r); });
    progressIndicatorControl->addGestureRecognizer(progressGestureRecognizer);
    thumbnailInteractionGestureRecognizer = makeDragRecognizer();
    thumbnailInteractionGestureRecognizer->addAction([this](kit::GestureRecognizer& r) { thumbnailPanned(r); });
    thumbView->addGestureRecognizer(thumbnailInteractionGestureRecognizer);
}

void VideoTrimmer::handleScrubGesture(kit::GestureRecognizer& recognizer)
{
    using State = kit::GestureRecognizer::State;
    // A strong reference held for the whole call, so the actions sent from here cannot free the
    // strip while it still runs.
    auto keepAlive = sharedControl();
    switch (recognizer.state()) {
    case State::began:
        selectionHaptic();
        // Made and prepared at touch-down so the first clamp's impact plays without delay; it is
        // dropped again at the end.
        impactFeedbackGenerator.emplace(kit::ImpactFeedbackGenerator::Style::heavy);
        impactFeedbackGenerator->prepare();
        // Cleared here so a scrub that starts past an end still gets its one impact.
        didClampWhilePanning = false;
        isScrubbing = true;
        sendActions(scrubbingDidBegin);
        updateProgressFromPan(recognizer);
        break;
    case State::changed:
        updateProgressFromPan(recognizer);
        // Only movement restarts the wait, so the zoom comes 0.5 s after the last move, not 0.5 s
        // after touch-down.
        restartZoomTimer();
        break;
    case State::ended:
    case State::cancelled:
        impactFeedbackGenerator.reset();
        isScrubbing = false;
        // scrubbingDidEnd goes out before finishInteraction sends interactionDidEnd.
        sendActions(scrubbingDidEnd);
        finishInteraction();
        break;
    case State::possible:
    case State::failed:
        break;
    }
}

// One heavy impact per excursion past an end; coming back inside re-arms it.
void VideoTrimmer::updateProgressFromPan(kit::GestureRecognizer& recognizer)
{
    // Example with a selection of 2–8 s: a finger at 9 s gives 8 s and one impact; 9.5 s stays at
    // 8 s silently; back at 7 s the clamp flag clears, so the next overshoot strikes again.
    kit::MediaTime t = timeAtPosition(recognizer.locationIn(this).x);
    bool clamped = false;
    if (t < selectedRange_.start) {
        t = selectedRange_.start;
        clamped = true;
    }
    if (t > selectedRange_.end()) {
        t = selectedRange_.end();
        clamped = true;
    }
    if (clamped && !didClampWhilePanning && impactFeedbackGenerator)
        impactFeedbackGenerator->impactOccurred();
    didClampWhilePanning = clamped;
    progress_ = t;
    setNeedsLayout();
    sendActions(progressDidChange);
}

void VideoTrimmer::restartZoomTimer()
{
    // Cancels any pending wait first, so at most one timer is kept.
    if (zoomWaitTimer)
        zoomWaitTimer->invalidate();
    zoomWaitTimer.reset();
    // Already zoomed in: no new wait is scheduled, and the old one stays cancelled.
    if (isZoomedIn)
        return;
    // The timer holds the strip weakly, so a pending wait does not keep a removed strip alive.
    std::weak_ptr<VideoTrimmer> weakSelf = std::static_pointer_cast<VideoTrimmer>(sharedControl());
    zoomWaitTimer = kit::Timer::scheduledTimer(zoomWait, false, [weakSelf](kit::Timer&) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // The timer clears its own slot before zooming, so a later restart or finish finds nothing
        // to invalidate.
        if (self->zoomWaitTimer)
            self->zoomWaitTimer->invalidate();
        self->zoomWaitTimer.reset();
        self->zoomAroundProgress();
    });
}

// The indicator keeps its place while the scale becomes four seconds (or twice a short video) across the
// usable width.
void VideoTrimmer::zoomAroundProgress()
{
    if (isZoomedIn)
        return;
    double whole = range_.duration.seconds();
    // A 10 s video gives a 4 s window; a 3 s video gives 6 s.
    double window = whole > longestWholeWindow ? longestWholeWindow : 2 * whole;
    double xp = positionOfTime(progress_);
    // The indicator's fraction along the usable width, in seconds of the new window. Example:
    // window 4 s, indicator a quarter of the way along, progress 5 s: offset is 1 s and the zoomed
    // range is 4–8 s, which puts 5 s a quarter of the way along again.
    double offset = window * (xp - trackStart()) / usableWidth();
    constexpr int32_t timescale = kit::MediaTime::defaultTimescale;
    zoomedInRange = kit::TimeRange::make(kit::subtract(progress_, kit::MediaTime::makeWithSeconds(offset, timescale)),
                                         kit::MediaTime::makeWithSeconds(window, timescale));
    isZoomedIn = true;
    animateScaleChange();
    selectionHaptic();
}

void VideoTrimmer::finishInteraction()
{
    if (zoomWaitTimer)
        zoomWaitTimer->invalidate();
    zoomWaitTimer.reset();
    isZoomedIn = false;
    animateScaleChange();
    impactFeedbackGenerator.reset();
    sendActions(interactionDidEnd);
}

void VideoTrimmer::animateScaleChange()
{
    // Marks both the strip and the thumb frame, so the layout pass inside the animation moves both
    // together.
    setNeedsLayout();
    thumbView->setNeedsLayout();
    auto self = std::static_pointer_cast<VideoTrimmer>(sharedControl());
    // beginFromCurrentState lets zooming out take over a zoom-in still under way;
    // allowUserInteraction keeps the drag receiving touches during the 0.5 s.
    kit::View::animate(scaleAnimationDuration, 0, kit::allowUserInteraction | kit::beginFromCurrentState, [self] {
        self->layoutIfNeeded();
        self->thumbView->layoutIfNeeded();
    });
}

// The marker stays where the indicator stood when it was added, at every scale.
void VideoTrimmer::addDot()
{
    auto dot = kit::makeView<kit::Button>();
    dot->setTranslatesAutoresizingMaskIntoConstraints(false);
    wrapperView->addSubview(dot);
    // The centre is a fixed offset from the wrapper's leading edge, taken from the indicator's
    // position at this moment.
    kit::LayoutConstraint::activate({
        dot->widthAnchor().constraintEqualToConstant(dotSide),
        dot->heightAnchor().constraintEqualToConstant(dotSide),
        dot->centerXAnchor().constraintEqualTo(wrapperView->leadingAnchor(), progressIndicator->center().x),
        dot->centerYAnchor().constraintEqualTo(wrapperView->centerYAnchor()),
    });
    dot->setCornerRadius(dotSide / 2);
    dot->setBackgroundColor(ColorAssets::accentColor());
    dot->setBorderColor(kit::Color::white());
    dot->setBorderWidth(1);
    dot->setShadowColor(kit::Color::black());
    dot->setShadowOffset({0, 0});
    dot->setShadowRadius(20);
    dot->setShadowOpacity(0.15);
    wrapperView->bringSubviewToFront(dot.get());
    dots.push_back(dot);
    // Titled after it joins the list, so the first marker reads 1 and each shows its position.
    dot->setTitle(std::to_string(dots.size()));
    dot->setTitleFont(kit::Font::systemFont(10, kit::FontWeight::medium));
    dot->setTitleColor(kit::Color::white());
    dot->setTitleTextAlignment(kit::TextAlignment::center);
}

// Always on a later turn of the main queue, so an undo's marker goes after the tap has been handled.
void VideoTrimmer::removeLastDot()
{
    auto self = std::static_pointer_cast<VideoTrimmer>(sharedControl());
    kit::MainQueue::async([self] {
        // With no markers left this does nothing.
        if (self->dots.empty())
            return;
        self->dots.back()->removeFromSuperview();
        self->dots.pop_back();
    });
}

} // namespace tarvel
