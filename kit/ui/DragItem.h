#pragma once

#include <any>
#include <memory>

namespace kit {

class ItemProvider; // kit/services

enum class DropOperation { cancel, forbidden, copy, move };

struct DropProposal {
    DropOperation operation = DropOperation::cancel;
};

// One thing carried by a drag: its representations for whoever takes the drop, and, for a drag inside
// the application, the object itself, which a drop in the same application may take directly.
struct DragItem {
    std::shared_ptr<ItemProvider> itemProvider;
    std::any localObject;
};

} // namespace kit
