#pragma once

#include "kit/ui/CollectionView.h"
#include "src/ui/ImmediateTouchContainer.h"

namespace tarvel {

class CustomCollectionView : public ImmediateTouchContainer<kit::CollectionView> {
public:
    using ImmediateTouchContainer::ImmediateTouchContainer;
    // Made by name from the interface description, before it has a frame.
    CustomCollectionView() : ImmediateTouchContainer(kit::Rect{}) {}

    std::string typeName() const override { return "CustomCollectionView"; }
};

} // namespace tarvel
