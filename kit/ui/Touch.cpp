/*
 * Resolves a touch's weakly held view and window, cast back from Responder, and converts its
 * window-space locations; a null view returns the window location unchanged, and an expired view
 * or window gives nullptr.
 */
#include "kit/ui/Touch.h"

#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {

View* Touch::view() const { return static_cast<View*>(view_.lock().get()); }

Window* Touch::window() const { return static_cast<Window*>(window_.lock().get()); }

Point Touch::locationIn(const View* view) const
{
    return view ? view->convertPointFrom(location_, nullptr) : location_;
}

Point Touch::previousLocationIn(const View* view) const
{
    return view ? view->convertPointFrom(previousLocation_, nullptr) : previousLocation_;
}

} // namespace kit
