/*
 * Turns a long press on a tile into an outgoing drag session, and turns an incoming session into a
 * drop coordinator that it hands to the drop delegate. While a delegate loads content, placeholder
 * contexts add extra tiles. insertPlaceholder and removePlaceholder each move count_ by one per
 * placeholder, and dataSourceItem maps a displayed position back to the data source's. A context
 * commits through performBatchUpdates, which removes its placeholder before the real item is
 * inserted at the same position.
 */
#include "kit/ui/CollectionViewDrop.h"

#include "kit/foundation/Assert.h"
#include "kit/ui/DragInteraction.h"

#include <algorithm>

// The collection view's drags, drops and the placeholders that stand in for dropped items.

namespace kit {

// The lift recognizer is made once, on the first enable, and kept afterwards; disabling only
// switches it off, so toggling never adds a second recognizer.
void CollectionView::setDragInteractionEnabled(bool enabled)
{
    dragInteractionEnabled_ = enabled;
    if (enabled && !lift_) {
        lift_ = std::make_shared<DragLiftGestureRecognizer>(
            [this](Point press, Point location) { return beginDrag(press, location); });
        addGestureRecognizer(lift_);
    }
    if (lift_)
        lift_->setEnabled(enabled);
}

// Linear search by insertion item; returns the first placeholder at that position, or null.
const CollectionViewDropPlaceholderContext* CollectionView::placeholderAt(int item) const
{
    for (const auto& placeholder : placeholders_) {
        if (placeholder->insertionIndexPath().item == item)
            return placeholder.get();
    }
    return nullptr;
}

// Subtracts the placeholders standing before the displayed item; a placeholder at the item itself
// is not counted. Example: with placeholders at 1 and 4, displayed item 5 maps to data source item
// 3.
int CollectionView::dataSourceItem(int item) const
{
    int before = static_cast<int>(std::count_if(placeholders_.begin(), placeholders_.end(), [item](const auto& p) {
        return p->insertionIndexPath().item < item;
    }));
    return item - before;
}

// Nothing starts when drags are off, the drag delegate is gone, the view has no window, the press
// is on a placeholder tile, or the delegate offers no items. The press point is converted from
// window coordinates before hit-testing.
bool CollectionView::beginDrag(Point pressLocation, Point location)
{
    auto delegate = dragDelegate_.lock();
    if (!dragInteractionEnabled_ || !delegate || !window())
        return false;
    Point press = convertPointFrom(pressLocation, nullptr);
    auto indexPath = itemTouchedAt(press, hitTest(press, nullptr));
    if (!indexPath || placeholderAt(indexPath->item))
        return false;
    auto items = delegate->collectionViewItemsForBeginningDragSessionAt(*this, *indexPath);
    if (items.empty())
        return false;
    auto cell = cellForItemAt(*indexPath);
    auto session = DragSession::begin(*this, std::move(items), location, cell ? makeDragPreview(*cell) : nullptr);
    // Both are remembered so performDrag can recognise this very session dropped back on this view
    // and give its items a source position.
    dragSourceItem_ = indexPath->item;
    outgoingDrag_ = session;
    return true;
}

bool CollectionView::canHandleDrag(const DragSession& session)
{
    auto delegate = dropDelegate_.lock();
    return delegate && delegate->collectionViewCanHandleDropSession(*this, session);
}

std::optional<IndexPath> CollectionView::dropDestination(const DragSession& session) const
{
    return indexPathForItemAtPoint(session.locationInView(*this));
}

DropProposal CollectionView::dragDidUpdate(const DragSession& session)
{
    auto delegate = dropDelegate_.lock();
    lastProposal_ = delegate ? delegate->collectionViewDropSessionDidUpdate(*this, session, dropDestination(session))
                             : CollectionViewDropProposal{};
    return {lastProposal_.operation};
}

void CollectionView::performDrag(const DragSession& session)
{
    auto delegate = dropDelegate_.lock();
    if (!delegate)
        return;
    // Keeps the view alive through the delegate's call, which may release the last outside
    // reference.
    auto keepAlive = sharedView();
    // All three must hold: the session names this view as its source, it is the session beginDrag
    // started (compared by address), and a source item is still recorded.
    bool fromHere = session.sourceView() == this && outgoingDrag_.lock().get() == &session && dragSourceItem_;
    std::vector<CollectionViewDropItem> items;
    for (const auto& item : session.items()) {
        std::optional<IndexPath> source;
        // Every dragged item gets the same source position, the tile the drag began on.
        if (fromHere)
            source = IndexPath::forItem(*dragSourceItem_);
        items.push_back({item, source});
    }
    // Cleared before the delegate runs, so a later drop cannot reuse the position.
    dragSourceItem_.reset();
    CollectionViewDropCoordinator coordinator(*this, session, std::move(items), dropDestination(session), lastProposal_);
    delegate->collectionViewPerformDropWithCoordinator(*this, coordinator);
}

void CollectionView::insertPlaceholder(const std::shared_ptr<CollectionViewDropPlaceholderContext>& context)
{
    ensureCells();
    // Clamped to 0..count_ before the duplicate check, which asserts that no two placeholders
    // share a position.
    int at = std::clamp(context->insertionIndexPath().item, 0, count_);
    for (auto& placeholder : placeholders_)
        KIT_ASSERT(placeholder->insertionIndexPath().item != at, "one placeholder to a position");
    // Every cell is recycled because the tiles after the insertion shift by one; count_ grows so
    // the layout gives the placeholder a tile.
    recycleAll();
    placeholders_.push_back(context);
    count_ += 1;
    updateContentSize();
    showVisibleCells();
}

void CollectionView::removePlaceholder(const CollectionViewDropPlaceholderContext& context)
{
    auto found = std::find_if(placeholders_.begin(), placeholders_.end(),
                              [&](const auto& p) { return p.get() == &context; });
    // An unknown context, or one already removed, changes nothing, so count_ is never lowered
    // twice for one placeholder.
    if (found == placeholders_.end())
        return;
    placeholders_.erase(found);
    recycleAll();
    count_ -= 1;
    updateContentSize();
    showVisibleCells();
}

CollectionViewDropPlaceholderContext::CollectionViewDropPlaceholderContext(CollectionView& collectionView,
                                                                           DragItem dragItem,
                                                                           CollectionViewDropPlaceholder placeholder)
    : collectionView_(collectionView.sharedView()), dragItem_(std::move(dragItem)), placeholder_(std::move(placeholder))
{
}

bool CollectionViewDropPlaceholderContext::commitInsertion(const std::function<void(IndexPath)>& dataSourceUpdates)
{
    auto view = std::static_pointer_cast<CollectionView>(collectionView_.lock());
    // Returns false once committed or deleted, or when the view is gone. pending_ is cleared
    // before the batch runs, so a re-entrant call from dataSourceUpdates returns false.
    if (!pending_ || !view)
        return false;
    pending_ = false;
    // Keeps this context alive while removePlaceholder erases the view's shared reference to it.
    auto keepAlive = shared_from_this();
    view->performBatchUpdates([&] {
        // The placeholder leaves count_ before insertItems adds the real item at the same
        // position, so the tile count drops by one and then rises by one.
        view->removePlaceholder(*this);
        if (dataSourceUpdates)
            dataSourceUpdates(placeholder_.insertionIndexPath);
        view->insertItems({placeholder_.insertionIndexPath});
    });
    return true;
}

bool CollectionViewDropPlaceholderContext::deletePlaceholder()
{
    // Same one-shot guard as commitInsertion; the tile goes away with no data-source update.
    auto view = std::static_pointer_cast<CollectionView>(collectionView_.lock());
    if (!pending_ || !view)
        return false;
    pending_ = false;
    view->removePlaceholder(*this);
    return true;
}

CollectionViewDropCoordinator::CollectionViewDropCoordinator(CollectionView& collectionView, const DragSession& session,
                                                             std::vector<CollectionViewDropItem> items,
                                                             std::optional<IndexPath> destination,
                                                             CollectionViewDropProposal proposal)
    : collectionView_(collectionView), session_(session), items_(std::move(items)), destination_(destination),
      proposal_(proposal)
{
}

void CollectionViewDropCoordinator::dropItemToItemAt(const DragItem&, IndexPath indexPath)
{
    // The picture that followed the finger goes with the session; the tile itself shows where it landed.
    if (auto cell = collectionView_.cellForItemAt(indexPath)) {
        // The landed tile fades from half opacity back to full over the batch animation duration,
        // with user interaction still allowed.
        cell->setAlpha(0.5);
        View::animate(CollectionView::batchAnimationDuration, 0, allowUserInteraction, [&cell = *cell] { cell.setAlpha(1); });
    }
}

std::shared_ptr<CollectionViewDropPlaceholderContext>
CollectionViewDropCoordinator::dropItemToPlaceholder(const DragItem& item, CollectionViewDropPlaceholder placeholder)
{
    // The context holds the view weakly, while the view's placeholder list holds the context, so
    // it lives until it is committed or deleted even if the caller drops it.
    auto context = std::make_shared<CollectionViewDropPlaceholderContext>(collectionView_, item, std::move(placeholder));
    collectionView_.insertPlaceholder(context);
    return context;
}

} // namespace kit
