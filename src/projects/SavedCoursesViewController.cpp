/*
 * Sets up the shared project grid as the "Saved Scorecards" screen, which writes no saved courses
 * and shows no New Video tile, with a Cancel button that dismisses it. Tapping a tile reads that
 * project's three scorecard lists and then closes the screen. The unwind connected in the
 * constructor calls addSavedTemplate, which appends the name stored under newCellName to the
 * grid's lists, gives it a random image, shows its tile and saves the projects.
 */
#include "src/projects/SavedCoursesViewController.h"

#include "kit/ui/InterfaceConnections.h"

#include "kit/foundation/UserDefaults.h"
#include "kit/ui/BarButtonItem.h"
#include "src/projects/ProjectNames.h"
#include "src/ui/ColorAssets.h"
#include "src/ui/DefaultsKeys.h"

namespace tarvel {

SavedCoursesViewController::SavedCoursesViewController()
    : ProjectGridViewController({
          .title = "Saved Scorecards",
          .writesSavedCourses = false,
          .showsNewVideoTile = false,
          .alwaysBounceVertical = false,
          .tileBackground = kit::Color::systemBackground(),
          .stripColor = ColorAssets::cellColor(),
          .clearNameBackground = true,
      })
{
    // The lambda captures `this` directly, unlike the bar button's closure below, which holds only
    // a weak pointer.
    interfaceConnections().unwindAction("unwindSaveTemplateWithSegue:",
                                        [this](kit::StoryboardSegue& segue) { unwindSaveTemplateWithSegue(segue); });
}

std::shared_ptr<kit::BarButtonItem> SavedCoursesViewController::makeLeftBarButtonItem()
{
    // With a weak pointer the button's closure does not keep the controller alive, and a tap after
    // the controller is gone does nothing.
    std::weak_ptr<SavedCoursesViewController> weakSelf =
        std::static_pointer_cast<SavedCoursesViewController>(sharedController());
    return kit::BarButtonItem::withSystemItem(kit::BarButtonItem::SystemItem::cancel, [weakSelf](kit::BarButtonItem&) {
        if (auto self = weakSelf.lock())
            self->cancelButtonTapped();
    });
}

void SavedCoursesViewController::cancelButtonTapped() { dismiss(true); }

// The tapped project's scorecard lists are read, as a picked scorecard will need them, then the screen
// closes; where a picked scorecard goes is not settled yet.
void SavedCoursesViewController::collectionViewDidSelectItemAt(kit::CollectionView&, kit::IndexPath indexPath)
{
    const auto& shown = displayedList();
    // The index is checked against the displayed list, so an out-of-range index skips the reads
    // but still dismisses.
    if (indexPath.item >= 0 && indexPath.item < static_cast<int>(shown.size())) {
        const std::string& name = shown[static_cast<size_t>(indexPath.item)];
        auto& store = kit::UserDefaults::standard();
        // Each key is the project name followed by a suffix, giving one key for yards, one for
        // pars and one for scores.
        for (const char* suffix : {DefaultsKeys::yardsSuffix, DefaultsKeys::parsSuffix, DefaultsKeys::scoresSuffix})
            (void)store.stringArrayForKey(name + suffix);
    }
    dismiss(true);
}

void SavedCoursesViewController::unwindSaveTemplateWithSegue(kit::StoryboardSegue&) { addSavedTemplate(); }

void SavedCoursesViewController::addSavedTemplate()
{
    // Any rename in progress is finished before the lists change and the grid reloads or inserts.
    finishRenameBeforeReload();
    // With nothing stored under newCellName the tile is named "?"; a name already present is
    // appended again and its image entry replaced.
    std::string name = kit::UserDefaults::standard().stringForKey(DefaultsKeys::newCellName).value_or("?");
    originalData.push_back(name);
    imageDict[name] = randomProjectImage();
    data.push_back(name);
    if (collectionView && isSearchActive()) {
        collectionView->reloadData(); // the search results show no new tile
    } else if (collectionView) {
        // The new tile is the last item of `data`: with 4 names before the append, `data.size()`
        // is 5 and item 4 is inserted, so the insert has to follow the append.
        auto last = kit::IndexPath::forItem(static_cast<int>(data.size()) - 1);
        collectionView->insertItems({last});
        collectionView->scrollToItem(last, kit::CollectionView::ScrollPosition::bottom, true);
    }
    // The projects are saved only after the grid has been updated.
    saveProjects();
}

} // namespace tarvel
