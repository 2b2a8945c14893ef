#pragma once

#include "src/projects/ProjectGridViewController.h"

namespace tarvel {

// "My Projects": the grid whose first tile is "New Video"; any tile opens a new scorecard editor.
class ViewController0 : public ProjectGridViewController {
public:
    ViewController0();

    void collectionViewDidSelectItemAt(kit::CollectionView& collectionView, kit::IndexPath indexPath) override;

protected:
    std::shared_ptr<kit::BarButtonItem> makeLeftBarButtonItem() override;
};

} // namespace tarvel
