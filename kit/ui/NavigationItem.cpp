/*
 * Every setter here replaces one stored field and then reports through changed(), so a listener
 * reading the item inside its handler already sees the new value. Setting a value equal to the old
 * one still reports.
 */
#include "kit/ui/NavigationItem.h"

#include "kit/ui/SearchController.h"

namespace kit {

// With no handler set, a change goes unreported. The handler runs synchronously inside whichever
// setter was called.
void NavigationItem::changed()
{
    if (changeHandler_)
        changeHandler_();
}

void NavigationItem::setTitle(std::string title)
{
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view)
{
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItems(ItemList items)
{
    left_ = std::move(items);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    // A null item clears the list rather than storing a null entry, so leftBarButtonItem() then
    // returns nullptr from the empty list. The change is reported once, by the list setter.
    setLeftBarButtonItems(item ? ItemList{std::move(item)} : ItemList{});
}

void NavigationItem::setRightBarButtonItems(ItemList items)
{
    right_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    setRightBarButtonItems(item ? ItemList{std::move(item)} : ItemList{});
}

void NavigationItem::setBackButtonTitle(std::optional<std::string> title)
{
    backButtonTitle_ = std::move(title);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    hidesBackButton_ = hides;
    changed();
}

void NavigationItem::setLargeTitleDisplayMode(LargeTitleDisplayMode mode)
{
    largeTitleDisplayMode_ = mode;
    changed();
}

void NavigationItem::setSearchController(std::shared_ptr<SearchController> controller)
{
    searchController_ = std::move(controller);
    changed();
}

} // namespace kit
