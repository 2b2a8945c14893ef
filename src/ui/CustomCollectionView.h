#pragma once

#include "kit/ui/CollectionView.h"

namespace tarvel {

// A collection view whose controls answer at once: from the first time a scroll meets a touched view, it
// stops holding touches back, and a drag that begins on a control still scrolls.
class CustomCollectionView : public kit::CollectionView {
public:
    using kit::CollectionView::CollectionView;

    bool touchesShouldCancelInContentView(kit::View* view) override;
    std::string typeName() const override { return "CustomCollectionView"; }
};

} // namespace tarvel
