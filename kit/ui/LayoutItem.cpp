/*
 * Gives each layout item a shared handle that anchors and constraints hold. The item clears the
 * handle when it dies, so holders read it as gone. The file also builds constraints from anchors
 * and names attributes for messages.
 */
#include "kit/ui/LayoutItem.h"

#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/LayoutEngine.h"

namespace kit {

LayoutItem::LayoutItem() : handle_(std::make_shared<LayoutItemHandle>(LayoutItemHandle{this})) {}

LayoutItem::~LayoutItem()
{
    // The handle is cleared before the engine is told, so the constraint links that still hold it
    // already see the item as gone.
    handle_->item = nullptr;
    if (engine_.engine)
        engine_.engine->itemDestroyed(*this);
}

// By default a baseline is the item's bottom: factor 1 and offset 0 give y + height.
LayoutItem::BaselineOffset LayoutItem::baselineOffset(LayoutAttribute) const { return {1, 0}; }

// Null once the item is destroyed, since the handle outlives it.
LayoutItem* LayoutAnchor::item() const { return item_ ? item_->item : nullptr; }

std::shared_ptr<LayoutConstraint> LayoutAnchor::makeConstraint(LayoutRelation relation, const LayoutAnchor* other,
                                                               double multiplier, double constant) const
{
    return LayoutConstraint::make(*this, relation, other, multiplier, constant);
}

const char* attributeName(LayoutAttribute attribute)
{
    switch (attribute) {
    case LayoutAttribute::left: return "left";
    case LayoutAttribute::right: return "right";
    case LayoutAttribute::top: return "top";
    case LayoutAttribute::bottom: return "bottom";
    case LayoutAttribute::leading: return "leading";
    case LayoutAttribute::trailing: return "trailing";
    case LayoutAttribute::width: return "width";
    case LayoutAttribute::height: return "height";
    case LayoutAttribute::centerX: return "centerX";
    case LayoutAttribute::centerY: return "centerY";
    case LayoutAttribute::firstBaseline: return "firstBaseline";
    case LayoutAttribute::lastBaseline: return "lastBaseline";
    case LayoutAttribute::notAnAttribute: break;
    }
    return "notAnAttribute";
}

} // namespace kit
