/*
 * Lets the user reorder the project grid by dragging tiles, keeping data, the stored order and the
 * tiles in step. Drags start only outside a search and a rename and carry the project name as
 * their local object; only drops from this program's own sessions are accepted. A dropped tile
 * with a source position is moved within data inside a batch update. An item without one gets a
 * placeholder tile while its name loads asynchronously, and the name is inserted on the main queue
 * if the controller still exists. Each change is saved at once and logged with the stored order.
 */
#include "kit/foundation/Console.h"
#include "kit/foundation/Describe.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/ItemProvider.h"
#include "kit/ui/CollectionViewDrop.h"
#include "src/projects/ProjectGridViewController.h"

#include <algorithm>

namespace tarvel {

namespace {

// A destination past the end appends.
void insertName(std::vector<std::string>& names, int at, std::string name)
{
    // Clamps to the range from zero to the size: with three names, 7 becomes 3 and appends, -2
    // becomes 0 and prepends.
    auto position = std::clamp<std::ptrdiff_t>(at, 0, static_cast<std::ptrdiff_t>(names.size()));
    names.insert(names.begin() + position, std::move(name));
}

void moveName(std::vector<std::string>& names, int source, int destination)
{
    // The destination counts in the list after removal: moving A from 0 to 2 in [A, B, C] gives
    // [B, C], then [B, C, A].
    std::string name = names.at(static_cast<size_t>(source));
    names.erase(names.begin() + source);
    insertName(names, destination, std::move(name));
}

// The order the store holds, read back after a drop.
void printLoadedData()
{
    if (auto saved = storedDragAndDropData())
        kit::console::print("Loaded data from UserDefaults: " + kit::describe(*saved));
    else
        kit::console::print("No saved data found in UserDefaults.");
}

} // namespace

// Moves among search results would land on the wrong entries of the full list, so the grid does not
// reorder while the search is active.
bool ProjectGridViewController::collectionViewCanMoveItemAt(kit::CollectionView&, kit::IndexPath)
{
    return !isSearchActive();
}

void ProjectGridViewController::collectionViewMoveItemAt(kit::CollectionView&, kit::IndexPath source,
                                                         kit::IndexPath destination)
{
    // An open rename is finished first, while its recorded position still names the same entry.
    finishRenameBeforeReload();
    moveName(data, source.item, destination.item);
    saveProjects();
    kit::console::print("Data array: " + kit::describe(data));
    printDataAndSavedData();
    // Every tile is reloaded, since each position between source and destination shifts by one.
    collectionView->reloadData();
}

void ProjectGridViewController::printDataAndSavedData()
{
    auto saved = storedDragAndDropData();
    kit::console::print("Saved data: " + (saved ? kit::describe(*saved) : std::string("nil")));
}

std::vector<kit::DragItem> ProjectGridViewController::collectionViewItemsForBeginningDragSessionAt(
    kit::CollectionView&, kit::IndexPath indexPath)
{
    // A touch on the grid does nothing while a rename lasts.
    if (isRenaming() || isSearchActive() || indexPath.item < 0 || indexPath.item >= static_cast<int>(data.size()))
        return {};
    // The item carries the name both in its provider and as its local object, which a drop reads
    // first.
    const std::string& name = data[static_cast<size_t>(indexPath.item)];
    return {kit::DragItem{kit::ItemProvider::withObject(name), name}};
}

bool ProjectGridViewController::collectionViewCanHandleDropSession(kit::CollectionView&, const kit::DragSession& session)
{
    // Drags from other programs are refused.
    return session.isLocal();
}

kit::CollectionViewDropProposal ProjectGridViewController::collectionViewDropSessionDidUpdate(
    kit::CollectionView&, const kit::DragSession&, std::optional<kit::IndexPath> destination)
{
    // The lone "New Video" tile of a list with no projects leaves no place to drop on.
    if (isSearchActive() || showsOnlyNewVideoTile() || !destination || destination->item < 1)
        return {kit::DropOperation::cancel};
    // Position 0 and a missing destination are refused above; any other place takes the drop as a
    // move inserted at that position.
    return {kit::DropOperation::move, kit::CollectionViewDropProposal::Intent::insertAtDestinationIndexPath};
}

void ProjectGridViewController::collectionViewPerformDropWithCoordinator(kit::CollectionView& grid,
                                                                         kit::CollectionViewDropCoordinator& coordinator)
{
    finishRenameBeforeReload();
    // A drop with no destination appends after the last tile.
    int destination = coordinator.destinationIndexPath() ? coordinator.destinationIndexPath()->item
                                                         : grid.numberOfItems();
    for (const auto& item : coordinator.items()) {
        // An item with a source position is a tile of this grid; every item of one drop goes to
        // the same destination.
        if (item.sourceIndexPath) {
            int source = item.sourceIndexPath->item;
            const auto* name = std::any_cast<std::string>(&item.dragItem.localObject);
            // The local object gives the name; when it is not a string, the entry at the source
            // position is used.
            reorderDroppedProject(source, destination, name ? *name : data.at(static_cast<size_t>(source)));
            coordinator.dropItemToItemAt(item.dragItem, kit::IndexPath::forItem(destination));
            printLoadedData();
            continue;
        }
        // An item without a source gets a placeholder tile at the destination while its name loads
        // in the background.
        auto placeholder = coordinator.dropItemToPlaceholder(
            item.dragItem, {kit::IndexPath::forItem(destination), placeholderCellIdentifier, {}});
        std::weak_ptr<ProjectGridViewController> weakSelf =
            std::static_pointer_cast<ProjectGridViewController>(sharedController());
        // The grid is held strongly across the load, while the controller is held only weakly.
        auto strongGrid = std::static_pointer_cast<kit::CollectionView>(grid.sharedView());
        item.dragItem.itemProvider->loadObject<std::string>(
            [weakSelf, strongGrid, placeholder, destination](kit::Result<std::string> loaded) {
                std::optional<std::string> name;
                if (loaded)
                    name = loaded.value();
                // The result is handled on the main queue; a failed load only removes the
                // placeholder.
                kit::MainQueue::async([weakSelf, strongGrid, placeholder, destination, name] {
                    if (!name) {
                        placeholder->deletePlaceholder();
                        return;
                    }
                    if (auto self = weakSelf.lock()) {
                        self->insertDroppedName(name, destination, placeholder);
                        return;
                    }
                    // The screen has gone: nothing to change or save.
                    kit::console::print("Data saved to UserDefaults: " + kit::describe(std::vector<std::string>{}));
                    printLoadedData();
                    placeholder->deletePlaceholder();
                });
            });
    }
}

void ProjectGridViewController::reorderDroppedProject(int source, int destination, const std::string& name)
{
    collectionView->performBatchUpdates(
        [&] {
            kit::console::print("Removing item at index " + std::to_string(source) + " and adding to index " +
                                std::to_string(destination));
            // data changes inside the same batch as the tile delete and insert, so the item counts
            // agree when the batch applies them.
            data.erase(data.begin() + source);
            insertName(data, destination, name);
            collectionView->deleteItems({kit::IndexPath::forItem(source)});
            collectionView->insertItems({kit::IndexPath::forItem(destination)});
            // Saved with the move, not when the tiles stop: the program may end before they do.
            saveProjects();
            kit::console::print("Data saved to UserDefaults: " + kit::describe(data));
        });
}

void ProjectGridViewController::insertDroppedName(
    const std::optional<std::string>& name, int destination,
    const std::shared_ptr<kit::CollectionViewDropPlaceholderContext>& placeholder)
{
    // A null name only removes the placeholder and leaves data and the store untouched.
    if (!name) {
        placeholder->deletePlaceholder();
        return;
    }
    finishRenameBeforeReload();
    // The name enters data inside commitInsertion, as the placeholder becomes a real tile.
    placeholder->commitInsertion([&](kit::IndexPath) { insertName(data, destination, *name); });
    saveProjects();
    kit::console::print("Data saved to UserDefaults: " + kit::describe(data));
    printLoadedData();
}

} // namespace tarvel
