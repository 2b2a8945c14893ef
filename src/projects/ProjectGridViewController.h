#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/graphics/Color.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ContextMenuInteraction.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/SearchController.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"
#include "src/projects/ProjectModel.h"

#include <memory>
#include <optional>
#include <string>

namespace kit {
class Menu;
class StoryboardSegue;
} // namespace kit

namespace tarvel {

// How the two project screens differ, in one place.
struct ProjectGridStyle {
    std::string title;
    bool writesSavedCourses;
    bool showsNewVideoTile;
    bool alwaysBounceVertical;
    kit::Color tileBackground;
    kit::Color stripColor;
    bool clearNameBackground;
};

// What "My Projects" and "Saved Scorecards" share: a grid of square project tiles under a search field,
// reordering by drag and drop, and a context menu that renames, steps the picture or deletes. Its files:
// ProjectGridViewController.cpp (the screen, the tiles, the search), ProjectGridReordering.cpp (drag
// and drop) and ProjectGridMenu.cpp (the menu, rename, new image and delete).
class ProjectGridViewController : public kit::ViewController,
                                  public ProjectModel,
                                  public kit::CollectionViewDelegate,
                                  public kit::CollectionViewDataSource,
                                  public kit::NavigationControllerDelegate,
                                  public kit::SearchResultsUpdating,
                                  public kit::SearchBarDelegate,
                                  public kit::ContextMenuInteractionDelegate,
                                  public kit::CollectionViewDropDelegate,
                                  public kit::CollectionViewDragDelegate,
                                  public kit::TextViewDelegate {
public:
    explicit ProjectGridViewController(ProjectGridStyle style);
    ~ProjectGridViewController() override;

    std::shared_ptr<kit::TextView> textViewQuickFeedback;
    std::shared_ptr<kit::View> overlayView;
    std::optional<kit::IndexPath> selectedIndexPath;
    std::shared_ptr<kit::CollectionView> collectionView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void navigationControllerWillShow(kit::NavigationController& navigationController,
                                      kit::ViewController& viewController, bool animated) override;

    // The grid.
    int collectionViewNumberOfItemsInSection(kit::CollectionView& collectionView, int section) override;
    std::shared_ptr<kit::CollectionViewCell> collectionViewCellForItemAt(kit::CollectionView& collectionView,
                                                                         kit::IndexPath indexPath) override;
    bool collectionViewCanMoveItemAt(kit::CollectionView& collectionView, kit::IndexPath indexPath) override;
    void collectionViewMoveItemAt(kit::CollectionView& collectionView, kit::IndexPath source,
                                  kit::IndexPath destination) override;

    // The search.
    void updateSearchResultsForSearchController(kit::SearchController& searchController) override;
    void searchBarCancelButtonClicked(kit::SearchBar& searchBar) override;
    bool isSearchActive() const;
    // `searchData` while the search is active, else `data`.
    const std::vector<std::string>& displayedList() const;

    // Reordering.
    std::vector<kit::DragItem> collectionViewItemsForBeginningDragSessionAt(kit::CollectionView& collectionView,
                                                                           kit::IndexPath indexPath) override;
    bool collectionViewCanHandleDropSession(kit::CollectionView& collectionView,
                                            const kit::DragSession& session) override;
    kit::CollectionViewDropProposal collectionViewDropSessionDidUpdate(kit::CollectionView& collectionView,
                                                                       const kit::DragSession& session,
                                                                       std::optional<kit::IndexPath> destination) override;
    void collectionViewPerformDropWithCoordinator(kit::CollectionView& collectionView,
                                                  kit::CollectionViewDropCoordinator& coordinator) override;
    void reorderDroppedProject(int source, int destination, const std::string& name);
    void insertDroppedName(const std::optional<std::string>& name, int destination,
                           const std::shared_ptr<kit::CollectionViewDropPlaceholderContext>& placeholder);

    // The menu, rename, new image and delete.
    std::optional<kit::ContextMenuConfiguration> contextMenuInteractionConfigurationForMenuAtLocation(
        kit::ContextMenuInteraction& interaction, kit::Point location) override;
    void contextMenuInteractionWillPerformPreviewAction(kit::ContextMenuInteraction& interaction,
                                                        const kit::ContextMenuConfiguration& configuration) override;
    bool textViewShouldChangeTextIn(kit::TextView& textView, kit::TextRange range,
                                    const std::string& replacement) override;
    virtual void doneButtonTapped();
    std::shared_ptr<kit::Menu> makeProjectMenu();
    void beginRename();
    void renameProject(kit::IndexPath position, const std::string& newName);
    void cycleProjectImage();
    void deleteSelectedProject();
    bool isRenaming() const { return rename_.has_value(); }

    // The gear sends this; the interface file that declares "toSettings" decides where it leads.
    virtual void settingsButtonTapped();
    static constexpr const char* toSettingsSegue = "toSettings";

    static constexpr const char* cellIdentifier = "Cell";
    static constexpr const char* placeholderCellIdentifier = "PlaceholderCell";
    static constexpr int nameTag = 998;
    static constexpr double stripHeight = 50;

protected:
    virtual std::shared_ptr<kit::BarButtonItem> makeLeftBarButtonItem() = 0;
    const ProjectGridStyle& style() const { return style_; }
    bool showsNewVideoTileAt(int item) const;
    // A reload rebuilds the edited tile under the overlay, so whatever reloads the grid first finishes a
    // rename as Return would.
    void finishRenameBeforeReload();

private:
    void setUpSearch();
    void setUpCollectionView();
    void configureNewVideoTile(kit::CollectionViewCell& cell, kit::TextView& name);
    void configureProjectTile(kit::CollectionViewCell& cell, kit::TextView& name, const std::string& project);
    void applyCommonNameSettings(kit::TextView& name);
    void printDataAndSavedData();
    void observeSavesElsewhere();
    void takeProjectsSavedElsewhere();
    // "My Projects" with no projects still has its "New Video" tile.
    bool showsOnlyNewVideoTile() const;

    // ProjectGridMenu.cpp
    struct RenameTarget {
        std::shared_ptr<kit::CollectionViewCell> cell;
        std::shared_ptr<kit::TextView> field;
    };
    // Which list a position counts in.
    enum class ShownList { all, searchResults };
    ShownList shownList() const { return isSearchActive() ? ShownList::searchResults : ShownList::all; }
    std::vector<std::string>& names(ShownList list) { return list == ShownList::searchResults ? searchData : data; }
    // The tile being renamed, and the list it was counted in when the rename began.
    struct Rename {
        kit::IndexPath position;
        ShownList list;
    };
    std::optional<RenameTarget> renameTarget();
    void finishRename();
    // Takes the rename's field, overlay, keyboard observers and modality away, writing nothing.
    void endRename(const std::optional<RenameTarget>& target);
    void renameProject(kit::IndexPath position, const std::string& newName, ShownList list);
    void showOverlay();
    void observeKeyboard();
    void keyboardWillShow(const kit::Notification& notification);
    void keyboardWillHide();
    bool nameBelongsToAnotherProject(const std::string& name, const std::string& oldName) const;

    ProjectGridStyle style_;
    std::shared_ptr<kit::NotificationToken> keyboardWillShowObservation_;
    std::shared_ptr<kit::NotificationToken> keyboardWillHideObservation_;
    std::optional<Rename> rename_;
    std::shared_ptr<kit::NotificationToken> savesElsewhereObservation_;
};

} // namespace tarvel
