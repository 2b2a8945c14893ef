#pragma once

#include "kit/ui/StoryboardSegue.h"

namespace tarvel {

// Slides both screens to the left: the destination comes in from the right edge as the source leaves
// by the left one, then the source presents the destination without animation.
class PushBothToLeftSegue : public kit::StoryboardSegue {
public:
    using kit::StoryboardSegue::StoryboardSegue;

    void perform() override;
};

} // namespace tarvel
