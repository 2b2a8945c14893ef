/*
 * Declares a scroll view whose controls take touches at once; it reuses the scroll view's
 * constructors and reports its own type name.
 */
#pragma once

#include "kit/ui/ScrollView.h"
#include "src/ui/ImmediateTouchContainer.h"

namespace tarvel {

class CustomScrollView : public ImmediateTouchContainer<kit::ScrollView> {
public:
    using ImmediateTouchContainer::ImmediateTouchContainer;

    std::string typeName() const override { return "CustomScrollView"; }
};

} // namespace tarvel
