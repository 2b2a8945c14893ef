#pragma once

#include "kit/foundation/Result.h"
#include "kit/foundation/URL.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Image.h"
#include "kit/photos/PhotoLibrary.h"
#include "kit/ui/Button.h"
#include "kit/ui/ColorWell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/ViewController.h"
#include "src/export/ExportConfirmations.h"
#include "src/export/ExportViewController.h"
#include "src/export/LoadingViewController.h"
#include "src/export/OverlayGeometry.h"
#include "src/export/OverlaySchedule.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvel {

// The result screen: the scorecard over a still of the video (or over the photo), placed and styled by
// the golfer, and the export. The screen before it fills the input fields before pushing it. Its files:
// FinalVideoViewController.cpp (the screen and the preview), FinalVideoViewControllerPlacement.cpp (move,
// resize, transparency and colour), FinalVideoViewControllerExport.cpp (the video and photo exports) and
// FinalVideoViewControllerSaving.cpp (the photo library and the confirmations, whose bookkeeping is
// ExportConfirmations).
class FinalVideoViewController : public kit::ViewController,
                                 public ExportViewControllerDelegate,
                                 public LoadingViewControllerDelegate {
public:
    FinalVideoViewController();
    ~FinalVideoViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ExportViewControllerDelegate: starts the export at that resolution.
    void exportResolutionChosen(int resolution) override;
    virtual int previewScreenshotIndex() const;
    virtual void handleScorecardPanGesture(kit::PanGestureRecognizer& recognizer);
    virtual void handleResizeGesture(kit::PanGestureRecognizer& recognizer);
    virtual void minusTapped();
    virtual void plusTapped();
    virtual void colorChanged();
    virtual void updateScorecardPreview();
    // Saves the movie as the latest export's.
    virtual void saveVideoToPhotoLibrary(const kit::URL& url);
    virtual kit::Image videoThumbnail(double cornerRadius);
    virtual void exportButtonTapped();
    virtual void settingsButtonTapped();
    // LoadingViewControllerDelegate: the card has closed.
    void didFinishVideoExport() override;
    void didFinishImageExport() override;

    void updateResizeDot(const std::string& symbolName, double pointSize);
    // The video road, after the library answered; `prepareVideoExport` runs on the main queue.
    static void beginVideoExport(kit::PhotoLibraryAuthorizationStatus status,
                                 std::weak_ptr<FinalVideoViewController> screen, kit::Size renderSize);
    void prepareVideoExport(kit::PhotoLibraryAuthorizationStatus status, kit::Size renderSize);
    void exportVideoWithOverlay(const kit::URL& videoURL, std::vector<ScheduleEntry> schedule, kit::Size renderSize,
                                OverlayFractions fractions, std::function<void(kit::Result<kit::URL>)> completion);
    // `exportNumber`: the export that wrote the movie, whose confirmation the save's answer is.
    void handleExportCompletion(const kit::Result<kit::URL>& outcome,
                                const std::function<void(kit::Result<kit::URL>)>& completion, int exportNumber);
    void logExportFailure(const kit::Result<kit::URL>& outcome);
    // The overlay's place as fractions of the preview, read from the views as they are laid out now.
    OverlayFractions overlayFractions();
    // The frames of the text colour the overlay's colour calls for.
    const std::vector<kit::Image>& chosenScreenshots() const;
    kit::Color overlayColor() const;

    // Input fields.
    std::optional<kit::URL> videoURL;
    std::optional<kit::Image> pickedImage; // set on the photo road
    std::vector<kit::Image> screenshotsWhite, screenshotsBlack;
    int selectedHoles = 9;
    std::vector<double> timestamps; // hole-end seconds as marked, possibly fewer than the holes

    // The overlay's style, read by the export.
    kit::Color scorecardColor = kit::Color::black();
    double scorecardTransparency = 0.75;
    bool isWhite = true;
    std::vector<std::string> scoreArray;

    std::shared_ptr<kit::ImageView> videoView;
    std::shared_ptr<kit::ImageView> scorecardImageView;
    std::shared_ptr<kit::Button> scorecardButton;
    std::shared_ptr<kit::Button> resizeDotView;
    std::shared_ptr<kit::LayoutConstraint> resizeDotViewWidth;
    std::shared_ptr<kit::Label> percentField;
    std::shared_ptr<kit::ColorWell> colorWell;
    std::shared_ptr<kit::LayoutConstraint> scorecardCenterXConstraint;
    std::shared_ptr<kit::LayoutConstraint> scorecardCenterYConstraint;
    std::shared_ptr<kit::LayoutConstraint> scorecardWidthConstraint;
    std::shared_ptr<kit::LayoutConstraint> scorecardHeightConstraint;
    std::shared_ptr<kit::Button> exportButton;

    // The export's state.
    int resolutionSelection = 0;
    std::shared_ptr<LoadingViewController> loadingVC;
    bool didShowToast = false;
    bool isSavingVideo = false;
    double loadingStartTime = 0;

    // The narrowest the golfer can make the overlay, in points.
    static constexpr double minimumOverlayWidth = 40;

private:
    // FinalVideoViewController.cpp
    void setUpNavigation();
    void loadScoreArray();
    void addPreview(const kit::Image& picture);
    void addOverlay(double pictureAspect);
    void addDragButton();
    void addResizeDot();
    std::shared_ptr<kit::View> addControlPanel();
    std::shared_ptr<kit::View> makeColorRow();
    std::shared_ptr<kit::View> makeTransparencyRow();
    void addExportButton(kit::View& panel);
    void constrainPreview(kit::View& panel, kit::Size picture);

    // FinalVideoViewControllerPlacement.cpp
    void stepTransparency(int step);

    // FinalVideoViewControllerExport.cpp
    std::shared_ptr<LoadingViewController> makeLoadingCard(bool imageMode);
    void presentLoadingCardSoon(const std::shared_ptr<LoadingViewController>& card, double delay);
    void startImageExport();
    void saveComposedImage(const kit::Image& composed);
    void closeLoadingCardAfterFailure(const std::string& reason);
    void reportNothingToExport();

    // FinalVideoViewControllerSaving.cpp
    void saveMovieOfExport(const kit::URL& url, int exportNumber);
    void performVideoSave(kit::PhotoLibraryAuthorizationStatus status, const kit::URL& url, int exportNumber);
    void finishVideoSave(int exportNumber, bool success, const std::optional<kit::Error>& error);
    void imageDidFinishSaving(int exportNumber, const std::optional<kit::Error>& error);
    void libraryAnswered(int exportNumber, bool saved);
    void confirmSoon(SavedItem item);
    void confirmWhenSaved(int exportNumber, SavedItem item);
    void showConfirmation(const Confirmation& confirmation);
    void showVideoSavedToast();
    void showImageSavedToast();
    void showSavedToast(const std::string& title, const std::string& counterKey);
    void showExportFailedToast(const std::string& reason);

    // Counts the exports started from this screen.
    int exportNumber_ = 0;
    ExportConfirmations confirmations_;
};

} // namespace tarvel
