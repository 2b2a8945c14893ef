/*
 * Runs the media screen. It builds the road navigation and a centred upload panel, and routes the
 * panel's results and refusals back through weak references. A picked video's private copy is
 * kept, and half a second later the hole-marking screen is pushed with the input fields. A picked
 * photo goes at once to the result screen. Each result, delayed push and alert first checks that
 * this screen is the top of its stack with nothing presented over it.
 */
#include "src/media/AddVideoViewController.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/DeviceProfile.h"
#include "kit/ui/NavigationController.h"
#include "src/export/FinalVideoViewController.h"
#include "src/settings/SettingsPresentation.h"
#include "src/settings/StoredAppearance.h"
#include "src/timing/AddTimestampsViewController.h"
#include "src/ui/RoadNavigation.h"

#include <algorithm>

namespace tarvel {

namespace {

// The panel's centre sits 20 points above the view's centre.
constexpr double panelRaise = 20;
// The height is 0.675 of the width, so a 340-wide panel is 229.5 high.
constexpr double panelAspect = 0.675;
constexpr double handOffDelay = 0.5;
constexpr double presentationRetryDelay = 0.1;

double panelWidthFactor()
{
    // The panel takes 85% of the view's width on a phone and 55% on any other idiom.
    return kit::DeviceProfile::current().idiom == kit::UserInterfaceIdiom::phone ? 0.85 : 0.55;
}

} // namespace

AddVideoViewController::AddVideoViewController() = default;
AddVideoViewController::~AddVideoViewController() = default;

std::string AddVideoViewController::uploadTitle(int holes)
{
    // Examples: 12 holes reads "9-hole", 1 reads "3-hole" and 6 reads "6-hole".
    return "Select an image or video\nof your " + std::to_string(std::clamp(holes, 3, 9)) + "-hole" + " golf round";
}

void AddVideoViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::systemGray6());
    setUpNavigation();
    updateAddLabel();
    // The panel's title is read from selectedHoles here, so the field must be set before the view
    // loads; later changes do not reach the title.
    addUploadView();
}

void AddVideoViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // Applied on every appearance, not only at load.
    applyStoredAppearance(*this);
}

void AddVideoViewController::setUpNavigation()
{
    std::weak_ptr<AddVideoViewController> weakSelf = std::static_pointer_cast<AddVideoViewController>(sharedController());
    // The handler holds the screen weakly, so a tap after the screen is gone does nothing.
    setUpRoadNavigation(*this, makeTitleIcon(), [weakSelf] {
        if (auto self = weakSelf.lock())
            self->settingsButtonTapped();
    });
}

void AddVideoViewController::addUploadView()
{
    uploadView = UploadContainerView::make(sharedController(), UploadContainerView::Kind::both,
                                           UploadContainerView::CameraBox::excluded, uploadTitle(selectedHoles),
                                           UploadContainerView::ClipboardMode::check);
    auto& panel = *uploadView;
    panel.setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(uploadView);
    kit::LayoutConstraint::activate({
        panel.centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
        panel.centerYAnchor().constraintEqualTo(view()->centerYAnchor(), -panelRaise),
        panel.widthAnchor().constraintEqualTo(view()->widthAnchor(), panelWidthFactor()),
        panel.heightAnchor().constraintEqualTo(panel.widthAnchor(), panelAspect),
    });
    std::weak_ptr<AddVideoViewController> weakSelf = std::static_pointer_cast<AddVideoViewController>(sharedController());
    // Both callbacks hold the screen weakly, so a result or refusal that arrives after the screen
    // is gone is dropped.
    panel.onResult = [weakSelf](const UploadContainerView::Result& result) {
        if (auto self = weakSelf.lock())
            self->handleUploadResult(result);
    };
    panel.onRefusal = [weakSelf](const std::string& reason) {
        if (auto self = weakSelf.lock())
            self->showRefusal(reason);
    };
}

void AddVideoViewController::updateAddLabel() { setTitle("Add your media"); }

void AddVideoViewController::settingsButtonTapped() { presentSettings(*this); }

// Presentations are made from the root of the stack.
kit::ViewController& AddVideoViewController::presentationRoot()
{
    if (auto* navigation = navigationController())
        return *navigation;
    return *this;
}

bool AddVideoViewController::isOnTop()
{
    const auto* navigation = navigationController();
    // Outside a navigation stack only the presentation check below applies.
    if (navigation && navigation->topViewController() != this)
        return false;
    // One on its way out covers nothing.
    const auto& presented = presentationRoot().presentedViewController();
    // A presented screen that is being dismissed does not count as covering this one.
    return !presented || presented->isBeingDismissed();
}

// A pick that comes while the golfer is elsewhere (a screen pushed or presented over this one) is not
// used: it must not land on what they are doing now.
void AddVideoViewController::handleUploadResult(const UploadContainerView::Result& result)
{
    if (!isOnTop()) {
        if (const kit::URL* copy = result.video())
            (void)kit::FileManager::defaultManager().removeItem(*copy);
        return;
    }
    if (const kit::URL* copy = result.video()) {
        videoURL = *copy;
        // A strong capture keeps the screen alive until the delayed push runs, and
        // showTimestampEditor then checks again that the screen is on top.
        auto self = std::static_pointer_cast<AddVideoViewController>(sharedController());
        kit::MainQueue::asyncAfter(handOffDelay, [self] { self->showTimestampEditor(); });
    } else if (const kit::Image* picture = result.image()) {
        showFinalForImage(*picture);
    }
}

// Told only to a golfer who is still here: elsewhere the console line is all. A picker still on its way
// out is waited for, as nothing can be presented before it has gone.
void AddVideoViewController::showRefusal(const std::string& reason)
{
    if (!isOnTop())
        return;
    kit::ViewController& root = presentationRoot();
    // While a presentation is still on screen, the alert is retried every 0.1 s. The retry holds
    // the screen weakly, and it stops once the screen is gone or no longer on top.
    if (root.presentedViewController()) {
        auto weakSelf = std::weak_ptr(std::static_pointer_cast<AddVideoViewController>(sharedController()));
        kit::MainQueue::asyncAfter(presentationRetryDelay, [weakSelf, reason] {
            if (auto self = weakSelf.lock())
                self->showRefusal(reason);
        });
        return;
    }
    auto alert = kit::AlertController::make("This File Cannot Be Used", reason, kit::AlertController::Style::alert);
    alert->addAction(kit::AlertAction::make("OK", kit::AlertAction::Style::cancel));
    root.present(alert, true);
}

// Also when it comes due: in the half second another pick may have opened a screen, or the golfer another.
void AddVideoViewController::showTimestampEditor()
{
    auto* navigation = navigationController();
    // Without a navigation stack nothing can be pushed, so the video pick is not handed on.
    if (!navigation || !isOnTop())
        return;
    auto next = std::make_shared<AddTimestampsViewController>();
    next->videoURL = videoURL;
    next->screenshotsWhite = screenshotsWhite;
    next->screenshotsBlack = screenshotsBlack;
    next->selectedHoles = selectedHoles;
    navigation->pushViewController(next, true);
}

void AddVideoViewController::showFinalForImage(const kit::Image& picture)
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    auto next = std::make_shared<FinalVideoViewController>();
    // A photo has no video and no hole times, so the result screen works from the picked image
    // alone.
    next->videoURL = std::nullopt;
    next->pickedImage = picture;
    next->screenshotsWhite = screenshotsWhite;
    next->screenshotsBlack = screenshotsBlack;
    next->selectedHoles = selectedHoles;
    next->timestamps = {};
    navigation->pushViewController(next, true);
}

} // namespace tarvel
