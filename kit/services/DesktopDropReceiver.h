#pragma once

#include "kit/graphics/Geometry.h"

#include <memory>

class QDragMoveEvent;
class QDropEvent;

namespace kit {

class DropDelivery;
class Window;

// Delivers the desktop's drags over a window's widget to the window's drop targets: files from the file
// manager (as file URLs, offered also under their type), pictures, movie data and text. The widget passes
// its drag events on, with the position in window points. Main thread only.
class DesktopDropReceiver {
public:
    explicit DesktopDropReceiver(std::weak_ptr<Window> window);
    ~DesktopDropReceiver();

    // Entering is always accepted, so that the drag's moves come; each move says whether a drop would be.
    void dragEntered(QDragMoveEvent& event, Point location);
    void dragMoved(QDragMoveEvent& event, Point location);
    void dragLeft();
    void dropped(QDropEvent& event, Point location);

private:
    void answer(QDragMoveEvent& event, Point location);

    std::weak_ptr<Window> window_;
    std::unique_ptr<DropDelivery> delivery_;
};

} // namespace kit
