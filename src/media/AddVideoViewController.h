#pragma once

#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ViewController.h"

#include <optional>
#include <vector>

namespace tarvel {

// The media screen: its upload panel takes a video or a photo and hands it on to the hole-marking
// screen (a video) or the result screen (a photo). The editor fills the input fields before pushing it.
class AddVideoViewController : public kit::ViewController {
public:
    AddVideoViewController();
    ~AddVideoViewController() override;

    // Input fields.
    std::vector<kit::Image> screenshotsWhite, screenshotsBlack;
    int selectedHoles = 9;
    std::optional<kit::URL> videoURL; // the private copy of the picked video
};

} // namespace tarvel
