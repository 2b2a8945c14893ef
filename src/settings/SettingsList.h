#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace tarvel {

// What the settings list and the appearance list share: a titled sheet on grey with a clear bar and a
// close button, and an inset grouped table at most 650 points wide, centred, 8 points in from the sides
// where the screen is narrower.
void configureListNavigation(kit::ViewController& screen, const std::string& title, std::function<void()> close);
std::shared_ptr<kit::TableView> addListTable(kit::ViewController& screen,
                                             std::weak_ptr<kit::TableViewDataSource> dataSource,
                                             std::weak_ptr<kit::TableViewDelegate> delegate);
// A row title drawn as a button that takes no touches, so the row hears them.
std::shared_ptr<kit::Button> makeRowTitle(const std::string& title, kit::Color color);

} // namespace tarvel
