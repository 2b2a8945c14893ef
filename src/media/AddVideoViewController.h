#pragma once

#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ViewController.h"
#include "src/media/UploadContainerView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvel {

// The media screen, "Add your media": its upload panel takes a video or a photo and hands it on to the
// hole-marking screen (a video, half a second later) or the result screen (a photo, at once). The editor
// fills the input fields before pushing it.
class AddVideoViewController : public kit::ViewController {
public:
    AddVideoViewController();
    ~AddVideoViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    virtual void updateAddLabel();
    virtual void settingsButtonTapped();
    virtual void handleUploadResult(const UploadContainerView::Result& result);
    virtual void showTimestampEditor();
    virtual void showFinalForImage(const kit::Image& picture);
    // An alert with the reason a pick was not used, while this screen is on top.
    void showRefusal(const std::string& reason);

    // The panel's title for a round of `holes` holes, clamped to 3 to 9.
    static std::string uploadTitle(int holes);

    // Input fields.
    std::vector<kit::Image> screenshotsWhite, screenshotsBlack;
    int selectedHoles = 9;
    std::optional<kit::URL> videoURL; // the private copy of the picked video
    std::shared_ptr<UploadContainerView> uploadView;

private:
    // Whether the golfer sees this screen: the top of its stack with nothing presented over it.
    bool isOnTop();
    kit::ViewController& presentationRoot();
    void setUpNavigation();
    void addUploadView();
};

} // namespace tarvel
