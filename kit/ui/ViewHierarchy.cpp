/*
 * Keeps a view's subview list, its layer's sublayer list and its window pointer in step as views
 * are added, reordered and removed. Each of the add, insert, bring-to-front, send-to-back and
 * exchange methods here goes through insertSubview, which either reorders a view that is already a
 * child or detaches it from its old parent and hands it to attachSubview. Removal goes through
 * removeFromSuperview, which first ends constraints that would cross the cut. Both paths end by
 * asking for layout.
 */
#include "kit/ui/View.h"

#include "kit/ui/ViewTree.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit {

using detail::forEachInSubtree;

std::shared_ptr<View> View::superview() const
{
    return superview_ ? superview_->sharedView() : nullptr;
}

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), subviews_.size()); }

void View::insertSubview(std::shared_ptr<View> view, size_t index)
{
    KIT_ASSERT(view && view.get() != this, "a view cannot be its own subview");
    KIT_ASSERT(!isDescendantOf(view.get()), "a view cannot become a subview of its own descendant");
    // A view that is already a child is only reordered. Erasing it first shifts later positions
    // down by one. Moving a to index 3 in [a,b,c] erases it to give [b,c], lowers the index to 2
    // and inserts it, giving [b,c,a].
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t from = static_cast<size_t>(it - subviews_.begin());
        subviews_.erase(it);
        if (index > from)
            --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<long>(index), view);
        // The layer is taken out before the search below, so that its old position cannot be
        // found. It then goes just under the layer of the subview that now follows it, or at the
        // end when it is last.
        view->layer_->removeFromSuperlayer();
        size_t layerIndex = index + 1 < subviews_.size()
                                ? static_cast<size_t>(std::find(layer_->sublayers().begin(), layer_->sublayers().end(),
                                                                subviews_[index + 1]->layer_) -
                                                      layer_->sublayers().begin())
                                : layer_->sublayers().size();
        layer_->insertSublayer(view->layer_, layerIndex);
        return;
    }
    // A view with another parent leaves it fully, with all of that parent's callbacks, before it
    // is attached here.
    if (view->superview_)
        view->removeFromSuperview();
    attachSubview(std::move(view), std::min(index, subviews_.size()));
}

void View::attachSubview(std::shared_ptr<View> view, size_t index)
{
    // The layer position is looked up from the subview that will follow the new one, so the new
    // layer lands directly beneath that subview's layer; with no follower it goes on top.
    view->willMoveToSuperview(this);
    size_t layerIndex = layer_->sublayers().size();
    if (index < subviews_.size()) {
        auto& sublayers = layer_->sublayers();
        layerIndex = static_cast<size_t>(std::find(sublayers.begin(), sublayers.end(), subviews_[index]->layer_) -
                                         sublayers.begin());
    }
    subviews_.insert(subviews_.begin() + static_cast<long>(index), view);
    layer_->insertSublayer(view->layer_, layerIndex);
    view->superview_ = this;
    // The whole subtree takes this view's window, which runs the window-move callbacks.
    if (view->window_ != window_)
        view->moveToWindow(window_);
    // A view without its own tint inherits, so it recomputes from its new parent.
    if (!view->tintColor_)
        view->propagateTintChange();
    didAddSubview(view.get());
    view->didMoveToSuperview();
    // The moved subtree is marked for a full layout pass, and setNeedsLayout marks this view and
    // its ancestors.
    view->markSubtreeDirty();
    setNeedsLayout();
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == sibling; });
    // When the sibling is not a child, the view goes on top.
    insertSubview(std::move(view), it == subviews_.end() ? subviews_.size() : static_cast<size_t>(it - subviews_.begin()) + 1);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == sibling; });
    // When the sibling is not a child, the view goes to the bottom.
    insertSubview(std::move(view), it == subviews_.end() ? 0 : static_cast<size_t>(it - subviews_.begin()));
}

void View::bringSubviewToFront(const View* view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == view; });
    if (it != subviews_.end())
        insertSubview(*it, subviews_.size());
}

void View::sendSubviewToBack(const View* view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& s) { return s.get() == view; });
    if (it != subviews_.end())
        insertSubview(*it, 0);
}

void View::exchangeSubviews(size_t first, size_t second)
{
    if (first >= subviews_.size() || second >= subviews_.size() || first == second)
        return;
    auto a = subviews_[first], b = subviews_[second];
    // Each move goes through the reorder path of insertSubview. For [a,x,b] with first 0 and
    // second 2, a moves to 2, giving [x,a,b], and then b moves to 0, giving [b,x,a].
    insertSubview(a, second);
    insertSubview(b, first);
}

void View::removeFromSuperview()
{
    if (!superview_)
        return;
    // Holds a strong reference, since erasing from the parent's list below may drop the last one
    // while this method still runs.
    auto keepAlive = sharedView();
    View* oldSuperview = superview_;
    oldSuperview->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    // Crossing constraints are ended while superview_ still links the view upward, because the
    // check relies on isDescendantOf, which walks that link.
    oldSuperview->removeConstraintsCrossing(*this);
    if (window_)
        moveToWindow(nullptr);
    layer_->removeFromSuperlayer();
    auto& siblings = oldSuperview->subviews_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), keepAlive));
    superview_ = nullptr;
    if (!tintColor_)
        propagateTintChange();
    didMoveToSuperview();
    oldSuperview->setNeedsLayout();
}

// Constraints held above the subtree that tie something inside it to something outside end with the move.
void View::removeConstraintsCrossing(const View& subtree)
{
    // An item counts as inside when it is a view in the subtree or a guide whose container is in
    // it. A null second item, as in a constant constraint, is never inside.
    auto inside = [&](const LayoutItem* item) {
        if (!item)
            return false;
        const View* view = item->asView() ? item->asView() : item->layoutContainer();
        return view && (view == &subtree || view->isDescendantOf(&subtree));
    };
    // The walk starts at the old parent and climbs, so constraints held inside the subtree itself
    // stay.
    for (View* ancestor = this; ancestor; ancestor = ancestor->superview_) {
        ConstraintList crossing;
        for (const auto& constraint : ancestor->constraints_) {
            if (inside(constraint->firstItem()) || inside(constraint->secondItem()))
                crossing.push_back(constraint);
        }
        // Deactivation runs after each holder's list has been walked, so the walk is not disturbed
        // if deactivating changes that list.
        for (const auto& constraint : crossing)
            constraint->setActive(false);
    }
}

void View::moveToWindow(Window* newWindow)
{
    Window* oldWindow = window_;
    if (oldWindow == newWindow)
        return;
    // The traits are taken before the move so that propagateTraitChange can compare them with the
    // traits in the new window.
    TraitCollection previous = traitCollection();
    // Every view is told before any window pointer changes, and the old window is told before the
    // pointers change, the new one after.
    forEachInSubtree(*this, [&](View& view) { view.willMoveToWindow(newWindow); });
    if (oldWindow)
        oldWindow->viewsWillLeave(*this);
    forEachInSubtree(*this, [&](View& view) { view.window_ = newWindow; });
    if (newWindow)
        newWindow->viewsDidEnter(*this);
    forEachInSubtree(*this, [&](View& view) { view.didMoveToWindow(); });
    propagateTraitChange(previous);
}

void View::markSubtreeDirty()
{
    // Both flags are set on every view in the subtree, so layoutSubtree descends into all of it.
    forEachInSubtree(*this, [](View& view) {
        view.needsLayout_ = true;
        view.descendantNeedsLayout_ = true;
    });
    setNeedsLayout();
}

bool View::isDescendantOf(const View* view) const
{
    // The walk starts at this view itself, so a view counts as its own descendant.
    for (const View* ancestor = this; ancestor; ancestor = ancestor->superview_) {
        if (ancestor == view)
            return true;
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    // The search runs depth first with this view checked before its subviews, and the first match
    // wins.
    if (tag_ == tag)
        return sharedView();
    for (const auto& subview : subviews_) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

} // namespace kit
