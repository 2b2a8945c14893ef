#include "src/ui/ViewSnapshot.h"

#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

namespace tarvel {

kit::Image snapshotImage(kit::View& view)
{
    // Pending updates first, so the picture shows the view as it is now.
    if (kit::Window* window = view.window())
        window->layoutWindow();
    return view.renderImage(kit::Screen::main().scale());
}

} // namespace tarvel
