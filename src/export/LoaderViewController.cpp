/*
 * Drives the two-second loader screen. A bar timer grows the width constraint by the real time
 * since its last tick, and a polling timer closes the screen early once the export-done flag in
 * the user defaults turns true. Both timers hold the screen weakly and are stopped when it
 * disappears or is destroyed. The cancel action records the cancelled flag before unwinding, so
 * whoever receives the unwind can read it.
 */
#include "src/export/LoaderViewController.h"

#include "kit/foundation/Assert.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/InterfaceConnections.h"
#include "kit/ui/View.h"
#include "src/ui/DefaultsKeys.h"

namespace tarvel {

namespace {

constexpr const char* cancelledSegue = "unwindLoaderCancelled";

double now() { return kit::Date::now().timeIntervalSinceReferenceDate; }

} // namespace

LoaderViewController::LoaderViewController()
{
    auto& connections = interfaceConnections();
    connections.outlet("progressLoaderWidth", progressLoaderWidth);
    connections.outlet("progressLoaderContainer", progressLoaderContainer);
    connections.action("dismissWithSender:", [this](kit::Responder& sender) { dismissWithSender(sender); });
    // Set in the constructor, before any presentation, so that nothing is put over this screen
    // while it runs.
    closesOnlyAtItsOwnEnd = true;
}

LoaderViewController::~LoaderViewController() { stopTimers(); }

void LoaderViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    KIT_ASSERT(progressLoaderWidth && progressLoaderContainer,
               "LoaderViewController needs its outlets progressLoaderWidth and progressLoaderContainer");
    auto& defaults = kit::UserDefaults::standard();
    // Both flags are cleared at load, so values left over from an earlier export neither cancel
    // nor close this screen at once.
    defaults.set(false, DefaultsKeys::exportCancelled);
    defaults.set(false, DefaultsKeys::exportDone);
    isModalInPresentation = true;

    progressLoaderWidth->setConstant(0);
    // Read once at load, so the bar's full width is the track's width at that moment.
    maximumProgressBarWidth = progressLoaderContainer->frame().width();
    lastUpdateTime = now();

    std::weak_ptr<kit::Responder> weakSelf = weak_from_this();
    auto screen = [weakSelf] { return std::static_pointer_cast<LoaderViewController>(weakSelf.lock()); };
    animationTimer = kit::Timer::scheduledTimer(tickInterval, true, [screen](kit::Timer&) {
        if (auto self = screen())
            self->updateProgressBar();
    });
    pollingTimer_ = kit::Timer::scheduledTimer(tickInterval, true, [screen](kit::Timer&) {
        if (auto self = screen())
            pollExportDone(*self);
    });
}

// Nothing polls for a screen that is gone.
void LoaderViewController::viewDidDisappear(bool animated)
{
    kit::ViewController::viewDidDisappear(animated);
    stopTimers();
}

void LoaderViewController::stopTimers()
{
    for (auto* timer : {&animationTimer, &pollingTimer_}) {
        if (*timer)
            (*timer)->invalidate();
        // Each timer is invalidated, then its pointer dropped, so calling this twice, from the
        // disappearance and then the destructor, is harmless.
        timer->reset();
    }
}

void LoaderViewController::updateProgressBar()
{
    double time = now();
    double elapsed = time - lastUpdateTime;
    lastUpdateTime = time;
    currentProgress += elapsed;

    // Only the bar timer stops here. The screen closes from the completion of the last animation,
    // which fills the bar to the full width.
    if (currentProgress >= fillDuration) {
        if (animationTimer)
            animationTimer->invalidate();
        animationTimer.reset();
        // The bar's last animation lives in the screen's own views: holding the screen from it would keep
        // both alive when the program ends before the animation does.
        std::weak_ptr<kit::ViewController> weakSelf = sharedController();
        animateBarWidth(elapsed, maximumProgressBarWidth, [weakSelf](bool) {
            if (auto self = weakSelf.lock())
                self->dismissPresentation(true);
        });
        return;
    }
    // Each step covers the time since the previous tick, so late ticks still fill the bar in two seconds.
    animateBarWidth(elapsed, progressLoaderWidth->constant() + elapsed / fillDuration * maximumProgressBarWidth);
}

void LoaderViewController::animateBarWidth(double duration, double width, std::function<void(bool)> completion)
{
    auto root = view();
    auto bar = progressLoaderWidth;
    kit::View::animate(
        duration, 0, kit::curveLinear,
        [root, bar, width] {
            bar->setConstant(width);
            root->layoutIfNeeded();
        },
        std::move(completion));
}

void LoaderViewController::pollExportDone(LoaderViewController& screen)
{
    auto& defaults = kit::UserDefaults::standard();
    if (!defaults.boolForKey(DefaultsKeys::exportDone))
        return;
    // The flag is cleared before closing, so the next loader does not find it already set.
    defaults.set(false, DefaultsKeys::exportDone);
    screen.dismissPresentation(true);
}

void LoaderViewController::dismissWithSender(kit::Responder&)
{
    // Written before the segue, so the flag is already set by the time the unwind happens.
    kit::UserDefaults::standard().set(true, DefaultsKeys::exportCancelled);
    performSegue(cancelledSegue, this);
}

} // namespace tarvel
