#pragma once

// Walking a view tree; only kit/ui includes this.

#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace kit::detail {

// Visits the view and everything below it, depth first; a copy of each subview list is walked, so the
// visit may change the tree.
template <class Visit>
void forEachInSubtree(View& root, const Visit& visit)
{
    visit(root);
    for (const auto& subview : std::vector<std::shared_ptr<View>>(root.subviews()))
        forEachInSubtree(*subview, visit);
}

} // namespace kit::detail
