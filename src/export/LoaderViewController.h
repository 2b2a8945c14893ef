#pragma once

#include "kit/foundation/Timer.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ViewController.h"

#include <memory>

namespace tarvel {

// A stand-alone progress screen whose views come from the interface description: a bar that fills its
// track in two seconds, then the screen closes itself; no screen is put over it meanwhile. It closes early when
// "exportDone" turns true, and its cancel control records "exportCancelled" and unwinds through
// "unwindLoaderCancelled".
class LoaderViewController : public kit::ViewController {
public:
    static constexpr double fillDuration = 2.0;
    static constexpr double tickInterval = 0.1;

    LoaderViewController();
    ~LoaderViewController() override;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // The bar timer's action.
    void updateProgressBar();
    // The cancel control's action.
    void dismissWithSender(kit::Responder& sender);
    // The polling timer's body.
    static void pollExportDone(LoaderViewController& screen);

    // Connected from the interface description.
    std::shared_ptr<kit::LayoutConstraint> progressLoaderWidth; // the bar's width
    std::shared_ptr<kit::View> progressLoaderContainer;         // the track: its width is the full bar

    double maximumProgressBarWidth = 0;
    std::shared_ptr<kit::Timer> animationTimer;
    double lastUpdateTime = 0; // seconds since the reference date
    double currentProgress = 0; // seconds accumulated since load

private:
    void animateBarWidth(double duration, double width, std::function<void(bool)> completion = {});
    void stopTimers();

    // Not part of the screen's state, only held so that it stops with the screen.
    std::shared_ptr<kit::Timer> pollingTimer_;
};

} // namespace tarvel
