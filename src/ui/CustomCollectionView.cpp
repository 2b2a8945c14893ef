/*
 * Lets controls in the collection view respond at once: the first touch check stops delaying
 * touches, and controls always yield to a scroll.
 */
#include "src/ui/CustomCollectionView.h"

#include "kit/ui/Control.h"

namespace tarvel {

bool CustomCollectionView::touchesShouldCancelInContentView(kit::View* view)
{
    setDelaysContentTouches(false);
    if (dynamic_cast<kit::Control*>(view))
        return true;
    return kit::CollectionView::touchesShouldCancelInContentView(view);
}

} // namespace tarvel
