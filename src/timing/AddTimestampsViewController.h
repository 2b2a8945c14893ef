#pragma once

#include "kit/foundation/URL.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ViewController.h"

#include <optional>
#include <vector>

namespace tarvel {

// The hole-marking screen: the video plays over the scrubbing strip and the golfer marks where each hole
// ends. The media screen fills the input fields before pushing it.
class AddTimestampsViewController : public kit::ViewController {
public:
    AddTimestampsViewController();
    ~AddTimestampsViewController() override;

    // Input fields.
    std::vector<kit::Image> screenshotsWhite, screenshotsBlack;
    std::optional<kit::URL> videoURL;
    int selectedHoles = 9;
};

} // namespace tarvel
