/*
 * LayoutConstraint's behaviour: construction through make, activation and deactivation, forwarding
 * of constant and priority changes to the engine, and a readable description. make is the only way
 * in, because the constructor is private, so every constraint is owned by a shared_ptr, as
 * shared_from_this in setActive requires. Activating finds the nearest view containing both items
 * and hands the constraint to that view's addConstraint. The holder and the EngineLink are set
 * from outside, and this file only reads them to reach the engine.
 */
#include "kit/ui/LayoutConstraint.h"

#include "kit/ui/LayoutEngine.h"
#include "kit/ui/LayoutItem.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <cmath>
#include <sstream>

namespace kit {

namespace {

// The views whose bounds an item's frame is measured in, nearest first; a view counts as its own.
std::vector<View*> containerChain(LayoutItem* item)
{
    std::vector<View*> chain;
    // A view starts its own chain. An item that is not a view starts at its layoutContainer.
    View* view = item->asView() ? item->asView() : item->layoutContainer();
    for (; view; view = view->superviewPointer())
        chain.push_back(view);
    return chain;
}

View* nearestCommonAncestor(LayoutItem* first, LayoutItem* second)
{
    auto firstChain = containerChain(first);
    // A constant-only constraint goes to the first item's nearest view. A view's width == 100 is
    // held by the view itself.
    if (!second)
        return firstChain.empty() ? nullptr : firstChain.front();
    auto secondChain = containerChain(second);
    // Walking the first chain outward, the first match is the nearest one. For siblings A and B
    // under C, the chains are [A, C, …] and [B, C, …], giving C; if A contains B, the result is A.
    for (View* candidate : firstChain) {
        if (std::find(secondChain.begin(), secondChain.end(), candidate) != secondChain.end())
            return candidate;
    }
    return nullptr;
}

const char* relationText(LayoutRelation relation)
{
    switch (relation) {
    case LayoutRelation::lessThanOrEqual: return "<=";
    case LayoutRelation::equal: return "==";
    case LayoutRelation::greaterThanOrEqual: return ">=";
    }
    // Reached only for a value outside the three enumerators.
    return "==";
}

} // namespace

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const LayoutAnchor& first, LayoutRelation relation,
                                                         const LayoutAnchor* second, double multiplier,
                                                         double constant)
{
    // Plain new is used because make_shared cannot reach the private constructor.
    return std::shared_ptr<LayoutConstraint>(new LayoutConstraint(first, relation, second, multiplier, constant));
}

LayoutConstraint::LayoutConstraint(const LayoutAnchor& first, LayoutRelation relation, const LayoutAnchor* second,
                                   double multiplier, double constant)
    : first_(first), relation_(relation), multiplier_(multiplier), constant_(constant)
{
    // second_ stays empty for a constant-only constraint.
    if (second)
        second_ = *second;
}

// The engine keeps plain pointers to the constraints it solves; one that goes away takes itself out.
LayoutConstraint::~LayoutConstraint()
{
    // Both the link and its engine pointer are checked before the engine is told.
    if (engine_ && engine_->engine)
        engine_->engine->removeConstraint(*this);
}

LayoutItem* LayoutConstraint::firstItem() const { return first_.item(); }

LayoutItem* LayoutConstraint::secondItem() const { return second_ ? second_->item() : nullptr; }

bool LayoutConstraint::involves(const LayoutItem* item) const
{
    // A null item is never involved.
    return item && (firstItem() == item || secondItem() == item);
}

void LayoutConstraint::setConstant(double constant)
{
    if (constant == constant_)
        return;
    constant_ = constant;
    changed();
}

void LayoutConstraint::setPriority(double priority)
{
    // Clamped into [1, required], so 0 becomes 1. A value that is unchanged after clamping returns
    // without telling the engine.
    priority = std::clamp(priority, 1.0, LayoutPriority::required);
    if (priority == priority_)
        return;
    priority_ = priority;
    changed();
}

void LayoutConstraint::changed()
{
    // Unlinked constraints are not reported. The engine reads constant and priority afresh
    // whenever it installs a constraint.
    if (engine_ && engine_->engine)
        engine_->engine->constraintChanged(*this);
}

void LayoutConstraint::setActive(bool active)
{
    if (active == isActive())
        return;
    // keepAlive holds the constraint while the holder drops or takes its own reference, so it
    // cannot be destroyed mid-call. The same pointer is what the ancestor stores.
    auto keepAlive = shared_from_this();
    if (!active) {
        // holder_ is non-null here, because isActive() was true.
        holder_->removeConstraint(keepAlive);
        return;
    }
    LayoutItem* first = firstItem();
    KIT_ASSERT(first, "a constraint whose item is gone cannot be activated");
    // With no second item, this is the first item's own view or its nearest container.
    View* ancestor = nearestCommonAncestor(first, secondItem());
    KIT_ASSERT(ancestor, "cannot activate a constraint between items without a common ancestor: " + description());
    ancestor->addConstraint(keepAlive);
}

// Each constraint finds its own ancestor, one at a time and in list order.
void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints)
{
    for (const auto& constraint : constraints)
        constraint->setActive(true);
}

void LayoutConstraint::deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints)
{
    for (const auto& constraint : constraints)
        constraint->setActive(false);
}

// Passing null unlinks the constraint; any earlier link is destroyed.
void LayoutConstraint::setEngineLink(std::unique_ptr<EngineLink> link) { engine_ = std::move(link); }

std::string LayoutConstraint::description() const
{
    // Items that are gone print as "(gone)".
    auto itemText = [](LayoutItem* item) { return item ? item->layoutDescription() : std::string("(gone)"); };
    std::ostringstream out;
    out << "<LayoutConstraint";
    if (!identifier.empty())
        out << " '" << identifier << "'";
    out << " " << itemText(firstItem()) << "." << attributeName(firstAttribute()) << " " << relationText(relation_)
        << " ";
    if (second_) {
        out << itemText(secondItem()) << "." << attributeName(secondAttribute());
        // A multiplier of 1 and a constant of 0 are left out, and a negative constant prints as
        // subtraction. For example, multiplier 0.5 and constant −10 end in " * 0.5 - 10". A
        // constant-only constraint ends with the number alone, as in "== 44".
        if (multiplier_ != 1)
            out << " * " << multiplier_;
        if (constant_ != 0)
            out << (constant_ < 0 ? " - " : " + ") << std::abs(constant_);
    } else {
        out << constant_;
    }
    // The priority is shown only below required, for example " @750".
    if (priority_ < LayoutPriority::required)
        out << " @" << priority_;
    out << ">";
    return out.str();
}

} // namespace kit
