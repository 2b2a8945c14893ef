#pragma once

#include "kit/foundation/Timer.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>

namespace kit {
class ExportSession;
}

namespace tarvel {

class LoadingViewControllerDelegate {
public:
    virtual ~LoadingViewControllerDelegate() = default;
    virtual void didFinishVideoExport() = 0;
    virtual void didFinishImageExport() = 0;
};

// The progress card at the bottom of the screen while an export runs. Its bar follows the exporter (a
// video) or a clock of `duration` seconds that then waits for the photo work (a photo); once full, the
// card goes and tells its delegate. Nothing else closes it, except an export that fails
// (`dismissFuncWithCompletion`, called by the result screen), so no screen is put over it meanwhile.
class LoadingViewController : public kit::ViewController {
public:
    LoadingViewController();
    ~LoadingViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    virtual void buildProgressCard();
    virtual void startProgressTimer();
    virtual void updateProgress();
    virtual void dismissFuncWithCompletion(std::function<void()> completion);
    virtual void loadingFinished(bool isImage);

    std::weak_ptr<LoadingViewControllerDelegate> delegate;
    std::shared_ptr<kit::LayoutConstraint> progressWidthConstraint;
    std::shared_ptr<kit::View> progressView;
    double duration = 0;
    std::shared_ptr<kit::View> loadViewContainer;
    std::shared_ptr<kit::ExportSession> exporter;
    std::shared_ptr<kit::Timer> progressTimer;
    bool didFinishExporting = false;
    bool isImageMode = false;
    double startTime = 0;
    bool imageWorkCompleted = false;

private:
    void stopProgressTimer();
};

} // namespace tarvel
