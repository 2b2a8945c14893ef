#include "kit/ui/WheelScrolling.h"

#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

#include <memory>

namespace kit {

namespace {

// Moves the content and says how much of `delta` it did not take.
Point scrollBy(ScrollView& scrollView, Point delta)
{
    Point before = scrollView.contentOffset();
    scrollView.setContentOffset({before.x + delta.x, before.y + delta.y});
    Point after = scrollView.contentOffset();
    return {delta.x - (after.x - before.x), delta.y - (after.y - before.y)};
}

} // namespace

void scrollWheel(Window& window, Point location, Point delta)
{
    window.layoutWindow(); // hit testing sees what is on screen
    View* hit = window.hitTest(location, nullptr);
    std::shared_ptr<View> keepAlive = hit ? hit->sharedView() : nullptr;
    for (View* view = hit; view && (delta.x != 0 || delta.y != 0); view = view->superviewPointer()) {
        if (auto* own = dynamic_cast<WheelScrollable*>(view)) {
            own->scrollWheel(view->convertPointFrom(location, nullptr), delta);
            return;
        }
        auto* scrollView = dynamic_cast<ScrollView*>(view);
        if (scrollView && scrollView->isScrollEnabled())
            delta = scrollBy(*scrollView, delta);
    }
}

} // namespace kit
