/*
 * Makes the scroll view stop delaying touches at its first check; controls always yield to a
 * scroll, other views get the default.
 */
#include "src/ui/CustomScrollView.h"

#include "kit/ui/Control.h"

namespace tarvel {

bool CustomScrollView::touchesShouldCancelInContentView(kit::View* view)
{
    setDelaysContentTouches(false);
    if (dynamic_cast<kit::Control*>(view))
        return true;
    return kit::ScrollView::touchesShouldCancelInContentView(view);
}

} // namespace tarvel
