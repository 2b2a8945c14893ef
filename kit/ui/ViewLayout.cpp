/*
 * Runs a view's layout and keeps its constraints, layout guides and safe area in its window's
 * layout engine. setNeedsLayout sets needsLayout_ on a view and descendantNeedsLayout_ up its
 * ancestor chain, then asks the window for a pass. layoutSubtree consumes both flags top down,
 * calling layoutSubviews, which by default copies frames the engine solved onto subviews.
 * Constraint and guide changes reach the engine only while the view is in a window. The safe-area
 * guide is held by four identified constraints whose constants updateSafeArea rewrites whenever
 * the insets change.
 */
#include "kit/ui/LayoutGuide.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit {

void View::setNeedsLayout()
{
    needsLayout_ = true;
    // The climb stops at the first ancestor already marked, on the rule that an ancestor of a
    // marked view is marked too. This keeps repeated calls cheap.
    for (View* ancestor = superview_; ancestor && !ancestor->descendantNeedsLayout_; ancestor = ancestor->superview_)
        ancestor->descendantNeedsLayout_ = true;
    if (window_)
        window_->scheduleLayoutPass();
}

// Lays out from the highest ancestor that waits for layout, so that this view's frame is final first.
void View::layoutIfNeeded()
{
    if (window_) {
        // The engine is solved first so that the frames applied during layout are current.
        window_->layoutEngine().updateIfNeeded();
    }
    View* start = this;
    // Starts from the highest ancestor in an unbroken run still waiting. With window > A > B >
    // this, where A and B need layout, the start is A.
    while (start->superview_ && start->superview_->needsLayout_)
        start = start->superview_;
    start->layoutSubtree();
}

void View::layoutSubtree()
{
    if (needsLayout_) {
        // The flag is cleared before the callbacks, so a setNeedsLayout from inside layoutSubviews
        // marks the view again for a later pass.
        needsLayout_ = false;
        updateSafeArea();
        if (viewController_)
            viewController_->viewWillLayoutSubviews();
        layoutSubviews();
        if (viewController_)
            viewController_->viewDidLayoutSubviews();
    }
    if (!descendantNeedsLayout_)
        return;
    descendantNeedsLayout_ = false;
    // The loop walks a copy, and a subview that layout moved to another parent is skipped.
    for (const auto& subview : std::vector<std::shared_ptr<View>>(subviews_)) {
        if (subview->superview_ == this && (subview->needsLayout_ || subview->descendantNeedsLayout_))
            subview->layoutSubtree();
    }
}

void View::layoutSubviews() { applyEngineFrames(); }

void View::applyEngineFrames()
{
    if (!window_)
        return;
    LayoutEngine& engine = window_->layoutEngine();
    for (const auto& subview : std::vector<std::shared_ptr<View>>(subviews_)) {
        // Views laid out by their autoresizing masks, or not yet placed by the engine, keep their
        // frames.
        if (subview->translatesAutoresizing_ || !engine.isPlaced(*subview))
            continue;
        Rect frame = engine.frameFor(*subview);
        Rect b = subview->bounds();
        // Keeps the bounds origin and takes size and center from the engine. A frame of
        // {10,20,100,40} gives a size of 100×40 at center (60,40).
        subview->setBoundsAndCenter({b.origin, frame.size}, frame.center());
    }
}

Rect View::engineFrame() const
{
    Size size = bounds().size;
    Point c = center();
    // A center of (60,40) and a size of 100×40 give {10,20,100,40}.
    return {c.x - size.width / 2, c.y - size.height / 2, size.width, size.height};
}

// By default a view fits its current size, so sizeToFit leaves it unchanged.
Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit()
{
    Rect b = bounds();
    Size size = sizeThatFits(b.size);
    Rect f = frame();
    // Keeps the frame's origin and changes only its size.
    setFrame({f.origin, size});
}

void View::invalidateIntrinsicContentSize()
{
    if (window_)
        window_->layoutEngine().intrinsicContentSizeChanged(*this);
    if (superview_)
        superview_->subviewIntrinsicContentSizeDidChange(*this);
}

// Both priority arrays are indexed by the axis's integer value.
double View::contentHuggingPriority(LayoutAxis axis) const { return hugging_[static_cast<int>(axis)]; }

void View::setContentHuggingPriority(double priority, LayoutAxis axis)
{
    hugging_[static_cast<int>(axis)] = priority;
    if (window_)
        window_->layoutEngine().intrinsicContentSizeChanged(*this);
}

double View::contentCompressionResistancePriority(LayoutAxis axis) const
{
    return compression_[static_cast<int>(axis)];
}

void View::setContentCompressionResistancePriority(double priority, LayoutAxis axis)
{
    compression_[static_cast<int>(axis)] = priority;
    if (window_)
        window_->layoutEngine().intrinsicContentSizeChanged(*this);
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates)
{
    // Setting the value it already has does nothing and does not disturb the engine.
    if (translates == translatesAutoresizing_)
        return;
    translatesAutoresizing_ = translates;
    if (window_)
        window_->layoutEngine().translatesAutoresizingChanged(*this);
}

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint)
{
    // Ignores null, and a constraint this view already holds.
    if (!constraint || constraint->holder() == this)
        return;
    auto holds = [&](const LayoutItem* item) {
        // A missing item is allowed. Any other item must be this view or a descendant, or a guide
        // owned by one.
        if (!item)
            return true;
        const View* view = item->asView() ? item->asView() : item->layoutContainer();
        return view && view->isDescendantOf(this);
    };
    KIT_ASSERT(holds(constraint->firstItem()) && holds(constraint->secondItem()),
               "a view can hold only constraints between items inside it: " + constraint->description());
    // A constraint has one holder, so it leaves its previous one first.
    if (constraint->holder())
        constraint->holder()->removeConstraint(constraint);
    constraints_.push_back(constraint);
    constraint->setHolder(this);
    if (window_)
        window_->layoutEngine().addConstraint(*constraint);
}

void View::addConstraints(const ConstraintList& constraints)
{
    for (const auto& constraint : constraints)
        addConstraint(constraint);
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint)
{
    auto it = std::find(constraints_.begin(), constraints_.end(), constraint);
    if (it == constraints_.end())
        return;
    // The removed constraint is kept alive for the engine removal and for clearing its holder
    // after the erase.
    auto keepAlive = *it;
    constraints_.erase(it);
    if (window_)
        window_->layoutEngine().removeConstraint(*keepAlive);
    keepAlive->setHolder(nullptr);
}

void View::removeConstraints(const ConstraintList& constraints)
{
    // A copy is walked, so the loop is not disturbed when the argument is the very list
    // removeConstraint erases from.
    for (const auto& constraint : ConstraintList(constraints))
        removeConstraint(constraint);
}

void View::addLayoutGuide(std::shared_ptr<LayoutGuide> guide)
{
    if (!guide || guide->owningView() == this)
        return;
    // A guide has one owner, so it leaves its previous owner first.
    if (guide->owningView())
        guide->owningView()->removeLayoutGuide(guide.get());
    guide->setOwningView(this);
    layoutGuides_.push_back(std::move(guide));
}

void View::removeLayoutGuide(const LayoutGuide* guide)
{
    auto it = std::find_if(layoutGuides_.begin(), layoutGuides_.end(),
                           [&](const auto& g) { return g.get() == guide; });
    if (it == layoutGuides_.end())
        return;
    auto keepAlive = *it;
    // Constraints on the guide that are held by this view or any ancestor are ended before the
    // guide leaves.
    for (View* ancestor = this; ancestor; ancestor = ancestor->superview_) {
        ConstraintList involving;
        for (const auto& constraint : ancestor->constraints_) {
            if (constraint->involves(guide))
                involving.push_back(constraint);
        }
        for (const auto& constraint : involving)
            constraint->setActive(false);
    }
    layoutGuides_.erase(it);
    keepAlive->setOwningView(nullptr);
}

// The safe-area guide is the bounds inset by the safe area, kept by four constraints of this view.
LayoutGuide& View::safeAreaLayoutGuide()
{
    // Created on first request. The identifiers let updateSafeArea find the four constraints
    // later.
    if (!safeAreaGuide_) {
        safeAreaGuide_ = LayoutGuide::make();
        safeAreaGuide_->identifier = "safeAreaLayoutGuide";
        addLayoutGuide(safeAreaGuide_);
        auto& g = *safeAreaGuide_;
        // The right and bottom constants are negated because those guide edges lie inside the
        // view's edges. A top inset of 20 puts the guide's top 20 below the view's top.
        ConstraintList placement = {
            g.leftAnchor().constraintEqualTo(leftAnchor(), safeAreaInsets_.left),
            g.topAnchor().constraintEqualTo(topAnchor(), safeAreaInsets_.top),
            g.rightAnchor().constraintEqualTo(rightAnchor(), -safeAreaInsets_.right),
            g.bottomAnchor().constraintEqualTo(bottomAnchor(), -safeAreaInsets_.bottom),
        };
        const char* names[] = {"safeArea-left", "safeArea-top", "safeArea-right", "safeArea-bottom"};
        for (int i = 0; i < 4; ++i)
            placement[static_cast<size_t>(i)]->identifier = names[i];
        LayoutConstraint::activate(placement);
    }
    return *safeAreaGuide_;
}

namespace {

// The window's safe area, narrowed by the additional insets of the view controllers on the way down.
Rect safeRectInWindow(const View& view)
{
    std::vector<const View*> chain;
    // The chain runs from this view up to, but not including, the topmost view, which has no
    // parent.
    for (const View* v = &view; v && v->superviewPointer(); v = v->superviewPointer())
        chain.push_back(v);
    const Window& window = *view.window();
    Rect safe = window.bounds().inset(window.safeAreaInsets());
    // Applied top down, each controller's extra insets narrow the current safe rect. Where the
    // view lies entirely outside it, they inset the view's own rect instead.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const ViewController* controller = (*it)->viewController();
        EdgeInsets extra = controller ? controller->additionalSafeAreaInsets() : EdgeInsets{};
        if (extra == EdgeInsets{})
            continue;
        Rect rect = (*it)->convertRectTo((*it)->bounds(), nullptr);
        Rect inside = safe.intersection(rect);
        safe = inside.isEmpty() ? rect.inset(extra) : inside.inset(extra);
    }
    return safe;
}

} // namespace

// A view's safe area is the part of its bounds inside the window's safe area, less what view controllers
// above it add.
void View::updateSafeArea()
{
    // Needs a window. The window itself is skipped.
    if (!window_ || window_ == static_cast<const void*>(this))
        return;
    Rect safe = safeRectInWindow(*this);
    Rect mine = convertRectTo(bounds(), nullptr);
    // Each inset is how far the bounds reach past the safe rect on that side, floored at 0. A view
    // at y 0 with a safe top at 44 gets 44; a view at y 100 gets 0.
    EdgeInsets insets{std::max(0.0, safe.minY() - mine.minY()), std::max(0.0, safe.minX() - mine.minX()),
                      std::max(0.0, mine.maxY() - safe.maxY()), std::max(0.0, mine.maxX() - safe.maxX())};
    // Unchanged insets end here, without touching constraints or calling safeAreaInsetsDidChange.
    if (insets == safeAreaInsets_)
        return;
    safeAreaInsets_ = insets;
    if (safeAreaGuide_) {
        for (const auto& constraint : constraints_) {
            const std::string& id = constraint->identifier;
            if (id == "safeArea-left")
                constraint->setConstant(insets.left);
            else if (id == "safeArea-top")
                constraint->setConstant(insets.top);
            else if (id == "safeArea-right")
                constraint->setConstant(-insets.right);
            else if (id == "safeArea-bottom")
                constraint->setConstant(-insets.bottom);
        }
    }
    safeAreaInsetsDidChange();
}

} // namespace kit
