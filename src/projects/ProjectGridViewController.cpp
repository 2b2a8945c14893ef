/*
 * Builds and runs the project grid screen: its setup, its tiles and its search. `viewDidLoad`
 * prepares the store, the search field and the project lists, then builds the collection view and
 * starts listening for saves by other screens. Each tile is rebuilt from scratch whenever it is
 * dequeued: a bottom strip holding a name field, then either the "New Video" tile or a picture and
 * name taken from `imageDict`. The search filters `data` into `searchData`, and `displayedList`
 * picks between the two by whether the search is active. Anything that reloads the grid first
 * finishes a pending rename.
 */
#include "src/projects/ProjectGridViewController.h"

#include "kit/graphics/AssetCatalog.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/LayoutConstraint.h"
#include "src/projects/ProjectNames.h"

#include <algorithm>

namespace tarvel {

namespace {

constexpr double itemSpacing = 22;
constexpr double topInset = 10;
constexpr double tileCornerRadius = 10;
constexpr double nameInset = 16;
constexpr double nameFontSize = 16.5;
constexpr double plusLift = 16;

kit::CollectionViewFlowLayout projectGridLayout(double rootWidth)
{
    kit::CollectionViewFlowLayout layout;
    layout.minimumInteritemSpacing = itemSpacing;
    layout.minimumLineSpacing = itemSpacing;
    layout.sectionInset = {topInset, itemSpacing, itemSpacing, itemSpacing};
    // The width loses the two side insets and the single gap between the two columns, then is
    // halved; a 390-wide root gives (390 − 44 − 22) / 2 = 162, so tiles are 162 square.
    double side = (rootWidth - 2 * itemSpacing - itemSpacing) * 0.5; // two columns
    layout.itemSize = {side, side};
    return layout;
}

// The name keeps 16 points clear of each side of the strip and is centred vertically in it.
void pinToStrip(kit::View& name, kit::View& strip)
{
    kit::LayoutConstraint::activate({
        name.leadingAnchor().constraintEqualTo(strip.leadingAnchor(), nameInset),
        name.trailingAnchor().constraintEqualTo(strip.trailingAnchor(), -nameInset),
        name.centerYAnchor().constraintEqualTo(strip.centerYAnchor()),
    });
}

} // namespace

ProjectGridViewController::ProjectGridViewController(ProjectGridStyle style)
    : textViewQuickFeedback(std::make_shared<kit::TextView>()), overlayView(std::make_shared<kit::View>()),
      style_(std::move(style))
{
}

ProjectGridViewController::~ProjectGridViewController() = default;

void ProjectGridViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    // Only the writing screen stores its default map on a first launch, so the `loadSavedCourses`
    // below finds a map to read back.
    if (style_.writesSavedCourses)
        ensureSavedCourses();
    view()->setBackgroundColor(kit::Color::systemGray6());
    navigationItem().setTitle(style_.title);
    setUpSearch();
    if (style_.writesSavedCourses)
        loadSavedCourses();
    // `searchData` starts as the whole list, so a search opened before any typing shows every
    // name.
    data = originalData;
    searchData = data;
    if (auto* navigation = navigationController())
        navigation->setDelegate(this);
    navigationItem().setLeftBarButtonItems({makeLeftBarButtonItem()});
    setUpCollectionView();
    // Runs after the view exists, so a save elsewhere can reload a grid that is already built.
    observeSavesElsewhere();
}

// Both project screens may be open at once, one over the other, each with its own copy of the projects.
void ProjectGridViewController::observeSavesElsewhere()
{
    // A weak reference keeps the observer from holding the controller alive; once the controller
    // is gone, `lock` fails and the block returns.
    std::weak_ptr<ProjectGridViewController> weakSelf =
        std::static_pointer_cast<ProjectGridViewController>(sharedController());
    savesElsewhereObservation_ = kit::NotificationCenter::defaultCenter().addObserver(
        didSaveNotification, [weakSelf](const kit::Notification& notification) {
            auto self = weakSelf.lock();
            auto sender = notification.userInfo.find(senderKey);
            if (!self || sender == notification.userInfo.end())
                return;
            // The cast yields null when the sender is stored as another type. The screen's own
            // address is taken through its `ProjectModel` base because `announceSave` posts that
            // base's `this`, which under multiple inheritance can differ from the controller's
            // address; this way the screen's own saves are ignored.
            const auto* model = std::any_cast<const ProjectModel*>(&sender->second);
            if (model && *model != static_cast<const ProjectModel*>(self.get()))
                self->takeProjectsSavedElsewhere();
        });
}

void ProjectGridViewController::takeProjectsSavedElsewhere()
{
    // A rename begun on the list held until now would write that list back when it ends.
    if (rename_)
        endRename(renameTarget());
    reloadFromStore();
    const auto& search = navigationItem().searchController();
    std::string text = search ? search->searchBar().text() : std::string();
    // The search results are rebuilt from the newly loaded `data` with whatever text is in the
    // field; an inactive search or an empty field shows the whole list.
    searchData = isSearchActive() && !text.empty() ? filterProjects(data, text) : data;
    // The tile it named may be gone or elsewhere.
    selectedIndexPath.reset();
    if (collectionView)
        collectionView->reloadData();
}

void ProjectGridViewController::setUpSearch()
{
    auto search = kit::SearchController::make();
    search->setSearchResultsUpdater(this);
    search->setObscuresBackgroundDuringPresentation(false);
    search->searchBar().setPlaceholder("Search");
    search->searchBar().setDelegate(this);
    navigationItem().setSearchController(search);
    definesPresentationContext = true;
}

void ProjectGridViewController::setUpCollectionView()
{
    kit::View& root = *view();
    // The item size is computed once, from the width at load; the autoresizing mask below resizes
    // the grid but not the tiles.
    collectionView = std::make_shared<kit::CollectionView>(root.bounds(), projectGridLayout(root.bounds().width()));
    collectionView->setDelegate(this);
    collectionView->setDataSource(this);
    collectionView->setBackgroundColor(kit::Color::clear());
    collectionView->registerCellClass(cellIdentifier);
    // Both identifiers are registered, but `collectionViewCellForItemAt` dequeues only
    // `cellIdentifier`.
    collectionView->registerCellClass(placeholderCellIdentifier);
    collectionView->setAutoresizingMask(kit::flexibleWidth | kit::flexibleHeight);
    root.addSubview(collectionView);
    collectionView->setDragInteractionEnabled(true);
    collectionView->setDragDelegate(this);
    collectionView->setDropDelegate(this);
    if (style_.alwaysBounceVertical)
        collectionView->setAlwaysBounceVertical(true);
}

void ProjectGridViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    finishRenameBeforeReload();
    // The projects may have changed while another screen was on top, so every appearance reloads
    // them from the store, on both screens.
    loadSavedCourses();
    if (collectionView)
        collectionView->reloadData();
}

// The status bar follows the window's interface style on this platform; there is nothing to update.
void ProjectGridViewController::navigationControllerWillShow(kit::NavigationController&, kit::ViewController&, bool) {}

bool ProjectGridViewController::isSearchActive() const
{
    const auto& search = navigationItem().searchController();
    return search && search->isActive();
}

const std::vector<std::string>& ProjectGridViewController::displayedList() const
{
    return isSearchActive() ? searchData : data;
}

bool ProjectGridViewController::showsNewVideoTileAt(int item) const
{
    const auto& search = navigationItem().searchController();
    // Only item 0, and only while no search is active; a screen without a search controller never
    // shows the tile.
    return style_.showsNewVideoTile && search && !search->isActive() && item == 0;
}

bool ProjectGridViewController::showsOnlyNewVideoTile() const { return data.empty() && showsNewVideoTileAt(0); }

int ProjectGridViewController::collectionViewNumberOfItemsInSection(kit::CollectionView&, int)
{
    // With names present, the count is `data`'s size and item 0 is drawn as the "New Video" tile
    // in place of `data[0]`; with `data` empty, the count is forced to 1 so that tile still
    // appears.
    return showsOnlyNewVideoTile() ? 1 : static_cast<int>(displayedList().size());
}

std::shared_ptr<kit::CollectionViewCell> ProjectGridViewController::collectionViewCellForItemAt(
    kit::CollectionView& grid, kit::IndexPath indexPath)
{
    auto cell = grid.dequeueReusableCell(cellIdentifier, indexPath);
    cell->setBackgroundColor(style_.tileBackground);
    kit::View& content = cell->contentView();
    // Each configure call adds new subviews and a new context-menu interaction, so a reused cell
    // is emptied first or they would pile up. The loop walks a copy because removal changes the
    // live list.
    for (auto subviews = content.subviews(); const auto& subview : subviews)
        subview->removeFromSuperview();
    for (auto interactions = cell->interactions(); const auto& interaction : interactions)
        cell->removeInteraction(interaction.get());
    cell->setCornerRadius(tileCornerRadius);
    cell->setClipsToBounds(true);

    auto strip = std::make_shared<kit::View>();
    strip->setBackgroundColor(style_.stripColor);
    strip->setTranslatesAutoresizingMaskIntoConstraints(false);
    content.addSubview(strip);
    // The strip spans the full width along the bottom and is `stripHeight` (50) tall; the picture
    // is pinned to its top.
    kit::LayoutConstraint::activate({
        strip->leadingAnchor().constraintEqualTo(content.leadingAnchor()),
        strip->trailingAnchor().constraintEqualTo(content.trailingAnchor()),
        strip->bottomAnchor().constraintEqualTo(content.bottomAnchor()),
        strip->heightAnchor().constraintEqualToConstant(stripHeight),
    });
    auto name = std::make_shared<kit::TextView>();
    name->setTranslatesAutoresizingMaskIntoConstraints(false);
    strip->addSubview(name);
    pinToStrip(*name, *strip);

    // The "New Video" tile gets no context-menu interaction, so it cannot be renamed or deleted.
    if (showsNewVideoTileAt(indexPath.item)) {
        configureNewVideoTile(*cell, *name);
        return cell;
    }
    // `at` throws when the item lies past the displayed list.
    configureProjectTile(*cell, *name, displayedList().at(static_cast<size_t>(indexPath.item)));
    return cell;
}

void ProjectGridViewController::configureNewVideoTile(kit::CollectionViewCell& cell, kit::TextView& name)
{
    kit::View& content = cell.contentView();
    auto plus = std::make_shared<kit::ImageView>(kit::symbolImage("plus", {60, kit::FontWeight::regular}));
    plus->setTintColor(kit::Color::lightGray());
    plus->setContentMode(kit::ContentMode::scaleAspectFit);
    plus->setTranslatesAutoresizingMaskIntoConstraints(false);
    content.addSubview(plus);
    // The plus sign is a quarter of the tile's width, square, and sits 16 points above the tile's
    // centre, clear of the strip.
    kit::LayoutConstraint::activate({
        plus->centerXAnchor().constraintEqualTo(content.centerXAnchor()),
        plus->centerYAnchor().constraintEqualTo(content.centerYAnchor(), -plusLift),
        plus->widthAnchor().constraintEqualTo(content.widthAnchor(), 0.25),
        plus->heightAnchor().constraintEqualTo(plus->widthAnchor()),
    });
    name.setBackgroundColor(kit::Color::clear());
    name.setTextColor(kit::Color::label());
    name.setFont(kit::Font::systemFont(nameFontSize, kit::FontWeight::semibold));
    name.setTextAlignment(kit::TextAlignment::center);
    name.setScrollEnabled(false);
    name.setText(newVideoTitle);
    applyCommonNameSettings(name);
}

void ProjectGridViewController::configureProjectTile(kit::CollectionViewCell& cell, kit::TextView& name,
                                                     const std::string& project)
{
    kit::View& content = cell.contentView();
    // The name's superview is the strip created in `collectionViewCellForItemAt`.
    kit::View& strip = *name.superview();
    auto picture = std::make_shared<kit::ImageView>();
    // A name missing from `imageDict` leaves the picture empty.
    if (auto image = imageDict.find(project); image != imageDict.end())
        picture->setImage(kit::AssetCatalog::image(image->second));
    picture->setContentMode(kit::ContentMode::scaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setTranslatesAutoresizingMaskIntoConstraints(false);
    content.addSubview(picture);
    kit::LayoutConstraint::activate({
        picture->topAnchor().constraintEqualTo(content.topAnchor()),
        picture->leadingAnchor().constraintEqualTo(content.leadingAnchor()),
        picture->trailingAnchor().constraintEqualTo(content.trailingAnchor()),
        picture->bottomAnchor().constraintEqualTo(strip.topAnchor()),
    });
    name.setTextColor(kit::Color::label());
    name.setFont(kit::Font::systemFont(nameFontSize, kit::FontWeight::medium));
    name.setTextAlignment(kit::TextAlignment::left);
    name.setScrollEnabled(false);
    name.setText(project);
    if (style_.clearNameBackground)
        name.setBackgroundColor(kit::Color::clear());
    // Centres the text in the field as it measures now; a field not yet laid out has nothing to share.
    double spare = std::max(0.0, (name.bounds().height() - name.contentSize().height) / 2);
    // For example, a field 50 high holding 20 of text gets 15 above and 15 below.
    name.setContentInset({spare, 0, spare, 0});
    applyCommonNameSettings(name);
    cell.addInteraction(std::make_shared<kit::ContextMenuInteraction>(this));
}

void ProjectGridViewController::applyCommonNameSettings(kit::TextView& name)
{
    // With interaction off, touches reach the cell and its context menu. The return key and
    // capitalization settings matter only once something makes the field editable.
    name.setUserInteractionEnabled(false);
    name.setTag(nameTag);
    name.setReturnKeyType(kit::ReturnKeyType::done);
    name.setAutocapitalizationType(kit::TextAutocapitalizationType::words);
}

void ProjectGridViewController::updateSearchResultsForSearchController(kit::SearchController& searchController)
{
    finishRenameBeforeReload();
    std::string text = searchController.searchBar().text();
    // Filtering always starts from `data`, not from the previous results, so deleting characters
    // widens the match again; an empty field shows every name.
    searchData = text.empty() ? data : filterProjects(data, text);
    if (collectionView)
        collectionView->reloadData();
}

void ProjectGridViewController::searchBarCancelButtonClicked(kit::SearchBar&)
{
    finishRenameBeforeReload();
    // Cancelling restores the full list in `searchData`.
    searchData = data;
    if (collectionView)
        collectionView->reloadData();
}

void ProjectGridViewController::settingsButtonTapped() { performSegue(toSettingsSegue, this); }

} // namespace tarvel
