/*
 * Reads a guide's solved frame from its window's layout engine, and names the guide for layout
 * messages by its address and identifier.
 */
#include "kit/ui/LayoutGuide.h"

#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <cstdio>

namespace kit {

Rect LayoutGuide::layoutFrame() const
{
    Window* window = owningView_ ? owningView_->window() : nullptr;
    // With no owning view in a window, or before the engine places the guide, the frame is an
    // empty rect.
    if (!window || !window->layoutEngine().isPlaced(*this))
        return {};
    return window->layoutEngine().frameFor(*this);
}

std::string LayoutGuide::layoutDescription() const
{
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "LayoutGuide:" + std::string(address) + (identifier.empty() ? "" : "'" + identifier + "'");
}

} // namespace kit
