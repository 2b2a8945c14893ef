#pragma once

#include "kit/ui/Control.h"
#include "kit/ui/View.h"

namespace tarvel {

// A scrolling container whose controls answer at once: from the first time a scroll meets a touched view,
// it stops holding touches back, and a drag that begins on a control still scrolls.
template <class Container>
class ImmediateTouchContainer : public Container {
public:
    using Container::Container;

    bool touchesShouldCancelInContentView(kit::View* view) override
    {
        this->setDelaysContentTouches(false);
        if (dynamic_cast<kit::Control*>(view))
            return true;
        return Container::touchesShouldCancelInContentView(view);
    }
};

} // namespace tarvel
