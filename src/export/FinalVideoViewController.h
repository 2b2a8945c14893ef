#pragma once

#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ViewController.h"

#include <optional>
#include <vector>

namespace tarvel {

// The result screen: the scorecard over a still of the video (or over the photo), placed and styled by
// the golfer, and the export. The screen before it fills the input fields before pushing it.
class FinalVideoViewController : public kit::ViewController {
public:
    FinalVideoViewController();
    ~FinalVideoViewController() override;

    // Input fields.
    std::optional<kit::URL> videoURL;
    std::optional<kit::Image> pickedImage; // set on the photo road
    std::vector<kit::Image> screenshotsWhite, screenshotsBlack;
    int selectedHoles = 9;
    std::vector<double> timestamps; // hole-end seconds as marked, possibly fewer than the holes
};

} // namespace tarvel
