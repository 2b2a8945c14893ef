#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/services/ItemProvider.h"
#include "kit/ui/DragItem.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

class View;

// A drag over a window, as drop targets see it: its items and where it is now. Drags come from other
// applications (the desktop's file manager, a browser), so none is local and none can be moved.
class DropSession {
public:
    explicit DropSession(std::vector<DragItem> items) : items_(std::move(items)) {}

    const std::vector<DragItem>& items() const { return items_; }
    // Whether any item has a representation conforming to any of the types.
    bool hasItemsConformingToTypeIdentifiers(const std::vector<std::string>& identifiers) const;
    // T is Image, std::string or URL.
    template <class T>
    bool canLoadObjects() const
    {
        for (const auto& item : items_) {
            if (item.itemProvider->canLoadObject<T>())
                return true;
        }
        return false;
    }
    bool allowsMoveOperation() const { return false; }

    // Where the drag is, in the coordinates of a view in the window it is over.
    Point locationInView(const View& view) const;
    Point locationInWindow() const { return location_; }
    void setLocationInWindow(Point location) { location_ = location; }

private:
    std::vector<DragItem> items_;
    Point location_;
};

} // namespace kit
