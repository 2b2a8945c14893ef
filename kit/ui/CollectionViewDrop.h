#pragma once

#include "kit/ui/CollectionView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// A dragged item as a drop on a collection view sees it: from a tile of the same collection view it has
// that tile's position.
struct CollectionViewDropItem {
    DragItem dragItem;
    std::optional<IndexPath> sourceIndexPath;
};

// A tile that stands in for a dropped item until its content has loaded.
struct CollectionViewDropPlaceholder {
    IndexPath insertionIndexPath;
    std::string reuseIdentifier;
    std::function<void(CollectionViewCell&)> cellUpdateHandler;
};

// The placeholder's life: committing runs the data source's insertion, and the placeholder's position
// becomes the new item's tile; deleting takes the placeholder away. Either happens once; the context
// holds its collection view weakly.
class CollectionViewDropPlaceholderContext : public std::enable_shared_from_this<CollectionViewDropPlaceholderContext> {
public:
    CollectionViewDropPlaceholderContext(CollectionView& collectionView, DragItem dragItem,
                                         CollectionViewDropPlaceholder placeholder);

    const DragItem& dragItem() const { return dragItem_; }
    IndexPath insertionIndexPath() const { return placeholder_.insertionIndexPath; }
    const CollectionViewDropPlaceholder& placeholder() const { return placeholder_; }
    // `dataSourceUpdates` inserts the item into the data source at the position it is given.
    bool commitInsertion(const std::function<void(IndexPath insertionIndexPath)>& dataSourceUpdates);
    bool deletePlaceholder();
    bool isPending() const { return pending_; }

private:
    std::weak_ptr<View> collectionView_;
    DragItem dragItem_;
    CollectionViewDropPlaceholder placeholder_;
    bool pending_ = true;
};

// What a drop on a collection view hands its drop delegate: the items, the position under the drop (none
// over no tile) and the proposal in force; through it the delegate settles each item.
class CollectionViewDropCoordinator {
public:
    CollectionViewDropCoordinator(CollectionView& collectionView, const DragSession& session,
                                  std::vector<CollectionViewDropItem> items, std::optional<IndexPath> destination,
                                  CollectionViewDropProposal proposal);

    const std::vector<CollectionViewDropItem>& items() const { return items_; }
    std::optional<IndexPath> destinationIndexPath() const { return destination_; }
    const CollectionViewDropProposal& proposal() const { return proposal_; }
    const DragSession& session() const { return session_; }

    // The dragged picture settles on the tile at the position.
    void dropItemToItemAt(const DragItem& item, IndexPath indexPath);
    // A placeholder tile stands at the position until the context commits or deletes it.
    std::shared_ptr<CollectionViewDropPlaceholderContext> dropItemToPlaceholder(const DragItem& item,
                                                                                CollectionViewDropPlaceholder placeholder);

private:
    CollectionView& collectionView_;
    const DragSession& session_;
    std::vector<CollectionViewDropItem> items_;
    std::optional<IndexPath> destination_;
    CollectionViewDropProposal proposal_;
};

} // namespace kit
