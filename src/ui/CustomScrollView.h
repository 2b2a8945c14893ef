#pragma once

#include "kit/ui/ScrollView.h"

namespace tarvel {

// A scroll view whose controls answer at once: from the first time a scroll meets a touched view, it
// stops holding touches back, and a drag that begins on a control still scrolls.
class CustomScrollView : public kit::ScrollView {
public:
    using kit::ScrollView::ScrollView;

    bool touchesShouldCancelInContentView(kit::View* view) override;
    std::string typeName() const override { return "CustomScrollView"; }
};

} // namespace tarvel
