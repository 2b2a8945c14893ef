/*
 * Sets up the shared project grid as "My Projects": it writes saved courses, shows the New Video
 * tile, always bounces vertically, and its left bar button is a gear that opens settings. A tap on
 * any tile ignores which tile it was and pushes a new scorecard editor.
 */
#include "src/projects/ViewController0.h"

#include "kit/graphics/SymbolImage.h"
#include "kit/ui/BarButtonItem.h"
#include "src/scorecard/ViewController.h"

namespace tarvel {

ViewController0::ViewController0()
    : ProjectGridViewController({
          .title = "My Projects",
          .writesSavedCourses = true,
          .showsNewVideoTile = true,
          .alwaysBounceVertical = true,
          .tileBackground = kit::Color::systemGray5(),
          .stripColor = kit::Color::systemBackground(),
          .clearNameBackground = false,
      })
{
}

std::shared_ptr<kit::BarButtonItem> ViewController0::makeLeftBarButtonItem()
{
    // The closure holds only a weak pointer, so a tap after the controller is gone does nothing.
    std::weak_ptr<ViewController0> weakSelf = std::static_pointer_cast<ViewController0>(sharedController());
    return kit::BarButtonItem::withImage(kit::symbolImage("gear"), kit::BarButtonItem::Style::plain,
                                         [weakSelf](kit::BarButtonItem&) {
                                             if (auto self = weakSelf.lock())
                                                 self->settingsButtonTapped();
                                         });
}

// Every tile, "New Video" too, opens the editor on the scorecard it keeps itself.
void ViewController0::collectionViewDidSelectItemAt(kit::CollectionView&, kit::IndexPath)
{
    // Without a navigation controller the tap does nothing.
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<tarvel::ViewController>(), true);
}

} // namespace tarvel
