/*
 * Answers drop targets' questions about a drag's items, and converts the drag's window location
 * into a view's coordinates.
 */
#include "kit/services/DropSession.h"

#include "kit/ui/View.h"

namespace kit {

// Returns true at the first item and type that match. It returns false when there are no items or
// no identifiers.
bool DropSession::hasItemsConformingToTypeIdentifiers(const std::vector<std::string>& identifiers) const
{
    for (const auto& item : items_) {
        for (const auto& identifier : identifiers) {
            if (item.itemProvider->hasItemConformingToTypeIdentifier(identifier))
                return true;
        }
    }
    return false;
}

// Converting from a null view treats the point as window coordinates.
Point DropSession::locationInView(const View& view) const { return view.convertPointFrom(location_, nullptr); }

} // namespace kit
