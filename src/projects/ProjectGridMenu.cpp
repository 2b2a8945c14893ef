/*
 * Runs the project grid's long-press menu and the rename, picture change and deletion it offers.
 * contextMenuInteractionConfigurationForMenuAtLocation records the pressed tile in
 * selectedIndexPath, and each menu action later reads it through a weak reference to the
 * controller. A rename goes from beginRename, through keystrokes checked in
 * textViewShouldChangeTextIn, to finishRename from the return key or the done button. endRename
 * then undoes the overlay, the keyboard observers and the locks on the grid. rename_ keeps the
 * position and list the rename began on, and picture change, deletion and a new rename first end
 * any open rename through finishRenameBeforeReload.
 */
#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/TextRange.h"
#include "kit/graphics/SymbolImage.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Menu.h"
#include "src/projects/ProjectGridViewController.h"
#include "src/projects/ProjectNames.h"

#include <algorithm>

namespace tarvel {

namespace {

// Printed by beginRename, textViewShouldChangeTextIn and doneButtonTapped when renameTarget finds
// nothing.
constexpr const char* missingTileLine = "No selected index path, cell, or titleLabel";
// Seconds before the overlay starts fading, the length of the fade, and the alpha it fades up to
// from zero.
constexpr double overlayDelay = 0.1;
constexpr double overlayFadeDuration = 0.3;
constexpr double overlayAlpha = 0.6;
// Wait in seconds in beginRename before the field's text is rewritten and the focus taken a second
// time.
constexpr double refocusDelay = 0.01;

// Removes only the first equal entry and leaves later duplicates; a name not in the list changes
// nothing.
void eraseFirst(std::vector<std::string>& names, const std::string& name)
{
    if (auto found = std::find(names.begin(), names.end(), name); found != names.end())
        names.erase(found);
}

} // namespace

std::optional<kit::ContextMenuConfiguration> ProjectGridViewController::contextMenuInteractionConfigurationForMenuAtLocation(
    kit::ContextMenuInteraction& interaction, kit::Point location)
{
    // No grid, or no view under the press, means no menu at all.
    if (!collectionView || !interaction.view())
        return std::nullopt;
    // The press arrives in the interaction view's coordinates, so it is converted before the tile
    // is looked up; a press between tiles, or one with no cell, gives no menu.
    kit::Point inGrid = interaction.view()->convertPointTo(location, collectionView.get());
    auto position = collectionView->indexPathForItemAtPoint(inGrid);
    if (!position || !collectionView->cellForItemAt(*position))
        return std::nullopt;
    // Remembered for the menu actions, which run later and act on selectedIndexPath, not on the
    // press point.
    selectedIndexPath = position;
    std::weak_ptr<ProjectGridViewController> weakSelf =
        std::static_pointer_cast<ProjectGridViewController>(sharedController());
    // The menu is built only when it is asked for; the weak capture returns no menu once the
    // controller is gone.
    return kit::ContextMenuConfiguration{std::nullopt, [weakSelf]() -> std::shared_ptr<kit::Menu> {
                                             auto self = weakSelf.lock();
                                             return self ? self->makeProjectMenu() : nullptr;
                                         }};
}

void ProjectGridViewController::contextMenuInteractionWillPerformPreviewAction(kit::ContextMenuInteraction&,
                                                                               const kit::ContextMenuConfiguration&)
{
    kit::console::print("Preview action selected");
}

std::shared_ptr<kit::Menu> ProjectGridViewController::makeProjectMenu()
{
    std::weak_ptr<ProjectGridViewController> weakSelf =
        std::static_pointer_cast<ProjectGridViewController>(sharedController());
    // Turns a member function pointer into a menu handler that calls it only if the controller
    // still exists, so the menu never keeps the controller alive.
    auto action = [weakSelf](void (ProjectGridViewController::*operation)()) {
        return [weakSelf, operation](kit::MenuAction&) {
            if (auto self = weakSelf.lock())
                ((*self).*operation)();
        };
    };
    auto rename = kit::MenuAction::make("Rename", kit::symbolImage("pencil"), action(&ProjectGridViewController::beginRename));
    auto newImage = kit::MenuAction::make("New Image", kit::symbolImage("photo"),
                                          action(&ProjectGridViewController::cycleProjectImage));
    auto remove = kit::MenuAction::make("Delete", kit::symbolImage("trash"),
                                        action(&ProjectGridViewController::deleteSelectedProject));
    // Delete is the only one of the three entries marked destructive.
    remove->attributes = kit::MenuAction::destructive;
    return kit::Menu::make("", {rename, newImage, remove});
}

// During a rename, the tile it began on: a menu opened meanwhile moves `selectedIndexPath`.
std::optional<ProjectGridViewController::RenameTarget> ProjectGridViewController::renameTarget()
{
    auto position = rename_ ? std::optional(rename_->position) : selectedIndexPath;
    if (!position || !collectionView)
        return std::nullopt;
    // When the grid gives no cell for the position, the target is empty even while a rename runs.
    auto cell = collectionView->cellForItemAt(*position);
    if (!cell)
        return std::nullopt;
    // The name field is found by nameTag and must be a TextView; anything else counts as missing.
    auto field = std::dynamic_pointer_cast<kit::TextView>(cell->viewWithTag(nameTag));
    if (!field)
        return std::nullopt;
    return RenameTarget{cell, field};
}

void ProjectGridViewController::beginRename()
{
    // Ends any open rename, so rename_ is empty below and renameTarget reads the freshly pressed
    // selectedIndexPath; a found target therefore means selectedIndexPath holds the value the
    // Rename record is built from.
    finishRenameBeforeReload();
    auto target = renameTarget();
    if (!target) {
        kit::console::print(missingTileLine);
        return;
    }
    auto field = target->field;
    // The keyboard announces itself as the field takes the focus, so the observers come first.
    observeKeyboard();
    field->becomeFirstResponder();
    // After refocusDelay the text gains a trailing space that is cut off again, leaving the same
    // characters, and the field takes the focus once more.
    kit::MainQueue::asyncAfter(refocusDelay, [field] {
        field->setText(field->text() + " ");
        field->setText(kit::prefixCharacters(field->text(), kit::characterCount(field->text()) - 1));
        field->becomeFirstResponder();
    });
    // Enabled and given this controller as delegate, so its keystrokes reach
    // textViewShouldChangeTextIn.
    field->setUserInteractionEnabled(true);
    field->setDelegate(this);
    showOverlay();
    // Raised above the overlay that showOverlay inserted into the grid, so only the renamed tile
    // stays uncovered.
    collectionView->bringSubviewToFront(target->cell.get());
    // Scrolling and selection stay locked until endRename turns them back on.
    collectionView->setScrollEnabled(false);
    collectionView->setAllowsSelection(false);
    // Records the position and the list shown now, so finishRename renames the entry the rename
    // began on even if selection or the shown list changes meanwhile.
    rename_ = Rename{*selectedIndexPath, shownList()};
    isModalInPresentation = true; // nothing else ends a rename, not even pulling the sheet down
}

void ProjectGridViewController::showOverlay()
{
    kit::View& root = *view();
    overlayView->setBackgroundColor(kit::Color::black());
    overlayView->setAlpha(0);
    overlayView->setUserInteractionEnabled(true);
    overlayView->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Inserted into the grid at a subview index equal to the item count, but pinned to the root
    // view's edges so it covers the whole root view.
    collectionView->insertSubview(overlayView, static_cast<size_t>(collectionView->numberOfItems()));
    kit::LayoutConstraint::activate({
        overlayView->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
        overlayView->trailingAnchor().constraintEqualTo(root.trailingAnchor()),
        overlayView->topAnchor().constraintEqualTo(root.topAnchor()),
        overlayView->bottomAnchor().constraintEqualTo(root.bottomAnchor()),
    });
    std::weak_ptr<ProjectGridViewController> weakSelf =
        std::static_pointer_cast<ProjectGridViewController>(sharedController());
    // The overlay starts at alpha zero; after overlayDelay it fades to overlayAlpha over
    // overlayFadeDuration, and nothing happens if the controller is gone by then.
    kit::MainQueue::asyncAfter(overlayDelay, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        kit::View::animate(overlayFadeDuration, [&self = *self] {
            self.overlayView->setAlpha(overlayAlpha);
            self.view()->layoutIfNeeded();
        });
    });
}

void ProjectGridViewController::observeKeyboard()
{
    std::weak_ptr<ProjectGridViewController> weakSelf =
        std::static_pointer_cast<ProjectGridViewController>(sharedController());
    auto& center = kit::NotificationCenter::defaultCenter();
    // The returned tokens are kept so endRename can remove both observers; the weak captures keep
    // a notification from holding the controller.
    keyboardWillShowObservation_ = center.addObserver(kit::Keyboard::willShowNotification, [weakSelf](const auto& note) {
        if (auto self = weakSelf.lock())
            self->keyboardWillShow(note);
    });
    keyboardWillHideObservation_ = center.addObserver(kit::Keyboard::willHideNotification, [weakSelf](const auto&) {
        if (auto self = weakSelf.lock())
            self->keyboardWillHide();
    });
}

void ProjectGridViewController::keyboardWillShow(const kit::Notification& notification)
{
    // Without the keyboard's end frame, or when that value is not a Rect, the grid stays as it is.
    auto found = notification.userInfo.find(kit::Keyboard::frameEndUserInfoKey);
    if (found == notification.userInfo.end())
        return;
    const auto* keyboard = std::any_cast<kit::Rect>(&found->second);
    auto target = renameTarget();
    if (!keyboard || !target)
        return;
    // The tile is converted with a null target view before being compared with the keyboard frame;
    // a tile the keyboard does not overlap needs no inset or scroll.
    kit::Rect tile = target->cell->convertRectTo(target->cell->bounds(), nullptr);
    if (!tile.intersects(*keyboard))
        return;
    // Only the bottom inset grows, by the keyboard's height, and the selected tile is scrolled to
    // the middle of what stays visible.
    collectionView->setContentInset({0, 0, keyboard->height(), 0});
    collectionView->scrollToItem(*selectedIndexPath, kit::CollectionView::ScrollPosition::centeredVertically, true);
}

// Resets every inset to zero, whichever part of the grid set it.
void ProjectGridViewController::keyboardWillHide() { collectionView->setContentInset({}); }

bool ProjectGridViewController::textViewShouldChangeTextIn(kit::TextView&, kit::TextRange range,
                                                           const std::string& replacement)
{
    auto target = renameTarget();
    // With no tile the edit goes through unchecked.
    if (!target) {
        kit::console::print(missingTileLine);
        return true;
    }
    // The return key ends the rename and is never inserted, so a name stays on one line.
    if (replacement == "\n") {
        finishRename();
        return false;
    }
    auto field = target->field;
    // The text as it would be after the edit; past maximumProjectNameLength characters the field
    // gets only its first maximumProjectNameLength characters and the edit itself is refused. With
    // a limit of 20 and 18 typed, pasting 5 more leaves the first 20 of the 23.
    auto changed = kit::replacingCharacters(field->text(), range, replacement);
    if (changed && kit::characterCount(*changed) > maximumProjectNameLength) {
        field->setText(kit::prefixCharacters(*changed, maximumProjectNameLength));
        return false;
    }
    return true;
}

void ProjectGridViewController::doneButtonTapped()
{
    // Unlike the path through finishRename, a missing tile here leaves the rename open.
    if (!renameTarget()) {
        kit::console::print(missingTileLine);
        return;
    }
    finishRename();
}

bool ProjectGridViewController::nameBelongsToAnotherProject(const std::string& name, const std::string& oldName) const
{
    // Keeping the old name is never a clash; otherwise both picture keys and the project list are
    // searched, so a name held only by a picture entry also counts as taken.
    if (name == oldName)
        return false;
    return imageDict.count(name) > 0 || std::find(data.begin(), data.end(), name) != data.end();
}

void ProjectGridViewController::finishRename()
{
    // Taken from rename_ while a rename runs, so a menu opened on another tile meanwhile does not
    // redirect it; outside a rename the current selection and list are used.
    auto position = rename_ ? std::optional(rename_->position) : selectedIndexPath;
    ShownList list = rename_ ? rename_->list : shownList();
    // Without its tile the rename still ends: the overlay never stays over the grid.
    auto target = renameTarget();
    if (target) {
        std::string oldName = names(list).at(static_cast<size_t>(position->item));
        // A clash quietly keeps the old name instead of refusing, and renameProject still runs and
        // saves.
        std::string newName = trimmedProjectName(target->field->text());
        // Two projects under one name would share one picture and one set of stored settings.
        if (nameBelongsToAnotherProject(newName, oldName))
            newName = oldName;
        renameProject(*position, newName, list);
    }
    endRename(target);
}

void ProjectGridViewController::endRename(const std::optional<RenameTarget>& target)
{
    // The field parts are skipped when no tile was found, but the overlay, the grid locks, both
    // keyboard observers, rename_ and the modal flag are reset in every case.
    if (target)
        target->field->setUserInteractionEnabled(false);
    overlayView->removeFromSuperview();
    if (target)
        target->field->resignFirstResponder();
    collectionView->setScrollEnabled(true);
    collectionView->setAllowsSelection(true);
    auto& center = kit::NotificationCenter::defaultCenter();
    center.removeObserver(keyboardWillShowObservation_);
    center.removeObserver(keyboardWillHideObservation_);
    keyboardWillShowObservation_ = nullptr;
    keyboardWillHideObservation_ = nullptr;
    rename_.reset();
    isModalInPresentation = false;
}

void ProjectGridViewController::finishRenameBeforeReload()
{
    // Without this guard, finishRename would rename the selected tile to whatever its field holds,
    // so it only runs while rename_ holds a value.
    if (rename_)
        finishRename();
}

void ProjectGridViewController::renameProject(kit::IndexPath position, const std::string& newName)
{
    // Counts the position in whichever list is shown now.
    renameProject(position, newName, shownList());
}

void ProjectGridViewController::renameProject(kit::IndexPath position, const std::string& newName, ShownList list)
{
    auto at = static_cast<size_t>(position.item);
    std::string oldName = names(list).at(at);
    // While searching, the name changes in the search results and in the first equal entry of the
    // full list, keeping both in step.
    names(list)[at] = newName;
    if (list == ShownList::searchResults) {
        if (auto found = std::find(data.begin(), data.end(), oldName); found != data.end())
            *found = newName;
    }
    if (oldName != newName) {
        // The picture moves to the new key; if the old name had none, any entry under the new name
        // is removed so the renamed project shows none either.
        auto image = imageDict.find(oldName);
        if (image != imageDict.end())
            imageDict[newName] = image->second;
        else
            imageDict.erase(newName);
        // Another entry of the old name still shows its picture.
        if (!namesAProject(oldName))
            imageDict.erase(oldName);
        storeImageDict();
    }
    // Saved in every case, even when the name did not change.
    saveProjects();
    // A rename finished by the search starting or ending counts in the list no longer shown; the search
    // reloads the whole grid next.
    if (list == shownList())
        collectionView->reloadItems({position});
    // Stored settings move to the new name after the list and the pictures are saved.
    if (oldName != newName)
        moveProjectDefaults(oldName, newName);
}

void ProjectGridViewController::cycleProjectImage()
{
    finishRenameBeforeReload();
    // Without a selected tile, a picture for it, or a next picture from nextProjectImage, nothing
    // changes.
    if (!selectedIndexPath)
        return;
    const std::string& name = displayedList().at(static_cast<size_t>(selectedIndexPath->item));
    auto image = imageDict.find(name);
    if (image == imageDict.end())
        return;
    auto next = nextProjectImage(image->second);
    if (!next)
        return;
    image->second = *next;
    saveProjects();
    collectionView->reloadItems({*selectedIndexPath});
}

void ProjectGridViewController::deleteSelectedProject()
{
    finishRenameBeforeReload();
    if (!selectedIndexPath) {
        kit::console::print("No selected index path");
        return;
    }
    auto position = *selectedIndexPath;
    // The position counts in the list shown: the search results while a search is active,
    // otherwise data.
    auto at = static_cast<std::ptrdiff_t>(position.item);
    std::string name = displayedList().at(static_cast<size_t>(at));
    if (isSearchActive()) {
        // While searching, the result is removed by position and the full list loses only its
        // first entry of that name.
        searchData.erase(searchData.begin() + at);
        eraseFirst(data, name);
    } else {
        data.erase(data.begin() + at);
    }
    removeProjectDefaults(name);
    // The picture stays while another entry still has this name.
    if (!namesAProject(name))
        imageDict.erase(name);
    std::weak_ptr<ProjectGridViewController> weakSelf =
        std::static_pointer_cast<ProjectGridViewController>(sharedController());
    // data is already changed when the batch deletes the tile; the selection is cleared only when
    // the batch completes, and only if the controller still exists.
    collectionView->performBatchUpdates([&] { collectionView->deleteItems({position}); },
                                        [weakSelf](bool) {
                                            if (auto self = weakSelf.lock())
                                                self->selectedIndexPath.reset();
                                        });
    saveProjects();
}

} // namespace tarvel
