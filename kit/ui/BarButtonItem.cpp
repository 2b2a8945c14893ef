/*
 * Builds navigation bar items through shared-pointer factories, each setting one kind of content
 * and the action. sendAction relies on that shared ownership.
 */
#include "kit/ui/BarButtonItem.h"

namespace kit {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Style style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->title = std::move(title);
    item->style = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(Image image, Style style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->image = std::move(image);
    item->style = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(SystemItem systemItem, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem = systemItem;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view)
{
    auto item = std::make_shared<BarButtonItem>();
    item->customView = std::move(view);
    return item;
}

void BarButtonItem::sendAction()
{
    // Disabled items and items without an action ignore the send.
    if (!isEnabled || !action_)
        return;
    // Holds the item in case the action drops its last owner; shared_from_this throws bad_weak_ptr
    // if the item was not made by a shared_ptr.
    auto keepAlive = shared_from_this();
    // Runs a copy so setAction inside the callback does not destroy the running function.
    auto action = action_;
    action(*this);
}

} // namespace kit
