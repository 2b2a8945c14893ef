#pragma once

#include "src/projects/ProjectGridViewController.h"

namespace kit {
class StoryboardSegue;
}

namespace tarvel {

// "Saved Scorecards": the grid of saved projects; a tile closes the screen, and the unwind from a saved
// scorecard adds an entry.
class SavedCoursesViewController : public ProjectGridViewController {
public:
    SavedCoursesViewController();

    void collectionViewDidSelectItemAt(kit::CollectionView& collectionView, kit::IndexPath indexPath) override;
    virtual void cancelButtonTapped();
    // The unwind the interface file connects (`unwindSaveTemplateWithSegue:`).
    virtual void unwindSaveTemplateWithSegue(kit::StoryboardSegue& segue);
    void addSavedTemplate();

protected:
    std::shared_ptr<kit::BarButtonItem> makeLeftBarButtonItem() override;
};

} // namespace tarvel
