#pragma once

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Forward.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class SearchController;

// What a view controller shows in the navigation bar while it is on top of a navigation stack. The bar
// follows changes through the change handler.
class NavigationItem {
public:
    enum class LargeTitleDisplayMode { automatic, always, never };
    using ItemList = std::vector<std::shared_ptr<BarButtonItem>>;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);

    const ItemList& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(ItemList items);
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const ItemList& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(ItemList items);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);

    // The title of the back button that the next screen shows; none: this item's title.
    const std::optional<std::string>& backButtonTitle() const { return backButtonTitle_; }
    void setBackButtonTitle(std::optional<std::string> title);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);
    LargeTitleDisplayMode largeTitleDisplayMode() const { return largeTitleDisplayMode_; }
    void setLargeTitleDisplayMode(LargeTitleDisplayMode mode);

    // Shown by the bar under its title row.
    const std::shared_ptr<SearchController>& searchController() const { return searchController_; }
    void setSearchController(std::shared_ptr<SearchController> controller);

    void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }

private:
    void changed();

    std::string title_;
    std::shared_ptr<View> titleView_;
    ItemList left_;
    ItemList right_;
    std::optional<std::string> backButtonTitle_;
    bool hidesBackButton_ = false;
    LargeTitleDisplayMode largeTitleDisplayMode_ = LargeTitleDisplayMode::automatic;
    std::shared_ptr<SearchController> searchController_;
    std::function<void()> changeHandler_;
};

} // namespace kit
