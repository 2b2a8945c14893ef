/*
 * Maintains a linear solver (layout::) for one root view at one pixel scale. Each item gets four
 * variables in its engineState: x and y in its container's bounds, width and height.
 * LayoutConstraints, frame constraints for views placed by frame, and intrinsic-size constraints
 * for the others all become solver constraints over those variables. Items are counted by use and
 * release: an auto-layout view uses itself, and each constraint uses its items and every container
 * between them and its holder. Changes set needsSolve_ and needsMark_ and schedule a window layout
 * pass. solveIfNeeded then runs queued updates, retries conflicting required constraints, adds
 * deferred intrinsic constraints and updates the variables. updateIfNeeded marks superviews whose
 * children's solved frames differ.
 */
#include "kit/ui/LayoutEngine.h"

#include "kit/foundation/Console.h"
#include "kit/ui/LayoutGuide.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewTree.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace kit {

using detail::forEachInSubtree;

using layout::Expression;

namespace {

double strengthOf(double priority)
{
    // Required priority maps to the solver's required strength; every other priority is converted
    // by fromPriority.
    return priority >= LayoutPriority::required ? layout::strength::required : layout::strength::fromPriority(priority);
}

// Content size at the required priority still gives way to a view's explicit required constraints (a
// cell hugging its text inside a column of fixed width): the platform's engine adds content-size
// constraints after the others and breaks them when they conflict.
double contentSizeStrength(double priority)
{
    // Required content priorities map to a fixed non-required strength, so the solver may break
    // them.
    return priority >= LayoutPriority::required ? layout::strength::fromPriority(999.999) : strengthOf(priority);
}

layout::Constraint relate(Expression lhs, LayoutRelation relation, Expression rhs, double strength)
{
    switch (relation) {
    case LayoutRelation::lessThanOrEqual: return (std::move(lhs) <= std::move(rhs)) | strength;
    case LayoutRelation::greaterThanOrEqual: return (std::move(lhs) >= std::move(rhs)) | strength;
    // Equality breaks out of the switch so every path ends in a return. A value outside the
    // enumerators also yields equality.
    case LayoutRelation::equal: break;
    }
    return (std::move(lhs) == std::move(rhs)) | strength;
}

// Anything not listed, including top, bottom, the baselines, centerY and height, counts as
// vertical.
bool isHorizontal(LayoutAttribute attribute)
{
    switch (attribute) {
    case LayoutAttribute::left:
    case LayoutAttribute::right:
    case LayoutAttribute::leading:
    case LayoutAttribute::trailing:
    case LayoutAttribute::centerX:
    case LayoutAttribute::width: return true;
    default: return false;
    }
}

// For example, 10.3 at scale 2 gives round(20.6)/2 = 10.5.
double roundToPixel(double value, double scale) { return std::round(value * scale) / scale; }

// A frame read back from a view's centre and size may differ from what was set in the last bit.
bool sameFrame(const Rect& a, const Rect& b)
{
    // Each of the four components may differ by less than 1e-7.
    auto near = [](double x, double y) { return std::abs(x - y) < 1e-7; };
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width()) && near(a.height(), b.height());
}

} // namespace

LayoutEngine::LayoutEngine(View& root, double scale) : root_(root), scale_(scale) {}

LayoutEngine::~LayoutEngine()
{
    // Every item's state is reset and every constraint's link dropped, so neither refers to this
    // engine after it is gone.
    for (LayoutItem* item : items_)
        item->engineState() = {};
    for (LayoutConstraint* constraint : constraints_)
        constraint->setEngineLink(nullptr);
}

void LayoutEngine::itemDestroyed(LayoutItem& item)
{
    // Items of another engine, or of none, are ignored.
    if (item.engineState().engine != this)
        return;
    removeItemConstraints(item);
    items_.erase(&item);
    item.engineState() = {};
    // The flags are set directly rather than through changed(), so no layout pass is scheduled
    // from here.
    needsSolve_ = needsMark_ = true;
}

void LayoutEngine::changed()
{
    needsSolve_ = true;
    needsMark_ = true;
    // Only a root that is in a window can schedule a pass.
    if (Window* window = root_.window())
        window->scheduleLayoutPass();
}

void LayoutEngine::attach(View& subtree)
{
    // Auto-layout views in the subtree are registered before any constraint is added. usedBySelf
    // keeps a repeated attach from counting a view twice.
    forEachInSubtree(subtree, [&](View& view) {
        if (!view.translatesAutoresizingMaskIntoConstraints() && !view.engineState().usedBySelf) {
            view.engineState().usedBySelf = true;
            use(view);
        }
    });
    forEachInSubtree(subtree, [&](View& view) {
        // Each view's constraint list is iterated as a copy.
        for (const auto& constraint : ConstraintList(view.constraints()))
            addConstraint(*constraint);
    });
}

void LayoutEngine::detach(View& subtree)
{
    // Constraints are removed before the self-uses are released, so each item's count reaches zero
    // only after every constraint using it is gone.
    forEachInSubtree(subtree, [&](View& view) {
        for (const auto& constraint : ConstraintList(view.constraints()))
            removeConstraint(*constraint);
    });
    forEachInSubtree(subtree, [&](View& view) {
        if (view.engineState().usedBySelf) {
            view.engineState().usedBySelf = false;
            release(view);
        }
    });
}

void LayoutEngine::use(LayoutItem& item)
{
    auto& state = item.engineState();
    // Only the first use registers the item and builds its frame or intrinsic constraints. For
    // example, a view used by itself and by two constraints has uses 3.
    if (state.uses++ > 0)
        return;
    state.engine = this;
    items_.insert(&item);
    refreshItemConstraints(item);
}

void LayoutEngine::release(LayoutItem& item)
{
    auto& state = item.engineState();
    // Releases meant for another engine are ignored. Only the last release removes the item's
    // constraints and drops it.
    if (state.engine != this || --state.uses > 0)
        return;
    removeItemConstraints(item);
    state.engine = nullptr;
    state.uses = 0;
    items_.erase(&item);
    changed();
}

void LayoutEngine::removeItemConstraints(LayoutItem& item)
{
    if (View* view = item.asView())
        std::erase(pendingIntrinsic_, view);
    auto& state = item.engineState();
    for (auto* list : {&state.frameConstraints, &state.intrinsicConstraints}) {
        for (const auto& constraint : *list) {
            // Each stored constraint is checked against the solver before removal.
            if (solver_.hasConstraint(constraint))
                solver_.removeConstraint(constraint);
        }
        list->clear();
    }
}

void LayoutEngine::refreshItemConstraints(LayoutItem& item)
{
    removeItemConstraints(item);
    if (View* view = item.asView()) {
        // Views placed by frame are pinned right away, while auto-layout views wait for their
        // intrinsic constraints. Items that are not views get neither.
        if (view->translatesAutoresizingMaskIntoConstraints())
            addFrameConstraints(*view);
        else
            deferIntrinsicConstraints(*view);
    }
    changed();
}

bool LayoutEngine::addOrReport(const layout::Constraint& constraint, const std::string& what)
{
    auto result = solver_.addConstraint(constraint);
    // A constraint the solver rejects is printed and not kept, and the caller gets false.
    if (!result.ok()) {
        console::print("Unable to simultaneously satisfy constraints. Will attempt to recover by breaking " +
                            what);
        return false;
    }
    return true;
}

// A view placed by its frame is held there by four required constraints.
void LayoutEngine::addFrameConstraints(View& view)
{
    auto& state = view.engineState();
    // For example, a frame of (10, 20, 100, 44) yields x == 10, y == 20, width == 100 and height
    // == 44.
    Rect frame = view.engineFrame();
    std::pair<const layout::Variable*, double> values[] = {
        {&state.x, frame.x()}, {&state.y, frame.y()}, {&state.width, frame.width()}, {&state.height, frame.height()}};
    const char* names[] = {"minX", "minY", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        auto constraint = Expression(*values[i].first) == Expression(values[i].second);
        // Only constraints the solver accepted are recorded, so later removal touches only those.
        if (addOrReport(constraint, "<autoresizing " + view.layoutDescription() + "." + names[i] + " == " +
                                        std::to_string(values[i].second) + ">"))
            state.frameConstraints.push_back(constraint);
    }
}

// Intrinsic sizes reach the solver just before it solves, after the structure that came with them: it then
// settles the soft constraints against a fixed structure instead of again with every structural one.
void LayoutEngine::deferIntrinsicConstraints(View& view)
{
    // A view is queued once, however many times its size changes.
    if (std::find(pendingIntrinsic_.begin(), pendingIntrinsic_.end(), &view) == pendingIntrinsic_.end())
        pendingIntrinsic_.push_back(&view);
}

void LayoutEngine::addPendingIntrinsicConstraints()
{
    // The list is taken out before iterating. Each view is checked again, since it may have left
    // this engine or switched to frame placement since it was queued.
    auto pending = std::move(pendingIntrinsic_);
    pendingIntrinsic_.clear();
    for (View* view : pending) {
        if (view->engineState().engine == this && !view->translatesAutoresizingMaskIntoConstraints())
            addIntrinsicConstraints(*view);
    }
}

// Hugging keeps a view from growing beyond its intrinsic size, compression resistance from shrinking below.
void LayoutEngine::addIntrinsicConstraints(View& view)
{
    auto& state = view.engineState();
    Size size = view.intrinsicContentSize();
    auto add = [&](const layout::Variable& variable, double value, LayoutAxis axis, const char* name) {
        // An axis with noIntrinsicMetric or a negative size gets no constraints. For example, a
        // 120×21 label gets width <= 120 and width >= 120, plus height <= 21 and height >= 21,
        // each at its own axis's strengths.
        if (value == noIntrinsicMetric || value < 0)
            return;
        double hugging = view.contentHuggingPriority(axis);
        double compression = view.contentCompressionResistancePriority(axis);
        auto hug = (Expression(variable) <= Expression(value)) | contentSizeStrength(hugging);
        auto resist = (Expression(variable) >= Expression(value)) | contentSizeStrength(compression);
        std::string what = "<intrinsic " + view.layoutDescription() + "." + name + " " + std::to_string(value) + ">";
        for (const auto& constraint : {hug, resist}) {
            if (addOrReport(constraint, what))
                state.intrinsicConstraints.push_back(constraint);
        }
    };
    add(state.width, size.width, LayoutAxis::horizontal, "width");
    add(state.height, size.height, LayoutAxis::vertical, "height");
}

void LayoutEngine::useChain(LayoutItem& item, View* container, LayoutConstraint::EngineLink& link)
{
    auto useOne = [&](LayoutItem& it) {
        use(it);
        // The handle is recorded rather than the item, so removeConstraint can release exactly
        // these items, or skip them once destroyed.
        link.usedItems.push_back(it.handle());
    };
    useOne(item);
    // An item that is the holder itself needs nothing above it.
    if (item.asView() == container)
        return;
    // Uses every container up to, but not including, the holder. Their x or y variables appear in
    // anchorExpression's origin sum, so they must be in the solver.
    for (View* view = item.layoutContainer(); view && view != container; view = view->superviewPointer())
        useOne(*view);
}

namespace {

// The anchor as an expression in the bounds of `container`, an ancestor of (or the same as) its item.
Expression anchorExpression(const LayoutAnchor& anchor, View* container)
{
    LayoutItem& item = *anchor.item();
    auto& state = item.engineState();
    LayoutAttribute attribute = anchor.attribute();
    bool horizontal = isHorizontal(attribute);
    const layout::Variable& size = horizontal ? state.width : state.height;
    // Sizes do not depend on position.
    if (attribute == LayoutAttribute::width || attribute == LayoutAttribute::height)
        return Expression(size);

    Expression origin;
    // An item that is the holder has origin zero, since the anchor is then in its own bounds.
    // Otherwise the origin is summed up the chain: view V in container C under holder H gives left
    // = V.x + C.x.
    if (item.asView() != container) {
        origin = Expression(horizontal ? state.x : state.y);
        for (View* view = item.layoutContainer(); view && view != container; view = view->superviewPointer())
            origin = origin + Expression(horizontal ? view->engineState().x : view->engineState().y);
    }
    switch (attribute) {
    case LayoutAttribute::right:
    case LayoutAttribute::trailing:
    case LayoutAttribute::bottom: return origin + Expression(size);
    case LayoutAttribute::centerX:
    case LayoutAttribute::centerY: return origin + size * 0.5;
    case LayoutAttribute::firstBaseline:
    case LayoutAttribute::lastBaseline: {
        auto offset = item.baselineOffset(attribute);
        // For a Label this is origin + height × 0.5 + ascender − lineHeight/2.
        return origin + size * offset.heightFactor + Expression(offset.offset);
    }
    default: return origin;
    }
}

layout::Constraint solverConstraintOf(const LayoutConstraint& constraint)
{
    View* container = constraint.holder();
    Expression lhs = anchorExpression(constraint.firstAnchor(), container);
    // Without a second anchor the right side is the constant, as in width == 100.
    Expression rhs(constraint.constant());
    if (const LayoutAnchor* second = constraint.secondAnchor())
        rhs = anchorExpression(*second, container) * constraint.multiplier() + Expression(constraint.constant());
    return relate(std::move(lhs), constraint.relation(), std::move(rhs), strengthOf(constraint.priority()));
}

} // namespace

void LayoutEngine::addConstraint(LayoutConstraint& constraint)
{
    // Already linked to this engine, so nothing happens.
    if (constraint.engineLink() && constraint.engineLink()->engine == this)
        return;
    LayoutItem* first = constraint.firstItem();
    LayoutItem* second = constraint.secondItem();
    // A constraint whose item is gone is neither linked nor used.
    if (!first || (constraint.secondAnchor() && !second))
        return;
    auto link = std::make_unique<LayoutConstraint::EngineLink>();
    link->engine = this;
    View* container = constraint.holder();
    useChain(*first, container, *link);
    if (second)
        useChain(*second, container, *link);
    constraint.setEngineLink(std::move(link));
    constraints_.insert(&constraint);
    install(constraint);
}

void LayoutEngine::install(LayoutConstraint& constraint)
{
    auto* link = constraint.engineLink();
    auto solverConstraint = solverConstraintOf(constraint);
    // A required constraint the solver rejects is queued in conflicting_ without a report, and
    // solveIfNeeded retries it. A rejected non-required one is reported and left uninstalled.
    if (constraint.priority() >= LayoutPriority::required) {
        if (solver_.addConstraint(solverConstraint).ok())
            link->solverConstraint = solverConstraint;
        else
            conflicting_.push_back(&constraint);
    } else if (addOrReport(solverConstraint, constraint.description())) {
        link->solverConstraint = solverConstraint;
    }
    changed();
}

void LayoutEngine::uninstall(LayoutConstraint& constraint)
{
    // Removed from the retry queue, so a retry never touches an uninstalled constraint.
    std::erase(conflicting_, &constraint);
    auto* link = constraint.engineLink();
    if (link->solverConstraint && solver_.hasConstraint(*link->solverConstraint))
        solver_.removeConstraint(*link->solverConstraint);
    link->solverConstraint.reset();
    changed();
}

void LayoutEngine::removeConstraint(LayoutConstraint& constraint)
{
    auto* link = constraint.engineLink();
    if (!link || link->engine != this)
        return;
    uninstall(constraint);
    // usedItems is taken out before the link is destroyed, so the items can still be released
    // afterwards.
    auto used = std::move(link->usedItems);
    constraint.setEngineLink(nullptr);
    constraints_.erase(&constraint);
    for (const auto& handle : used) {
        // A null item means it was already destroyed, so there is nothing to release.
        if (handle->item)
            release(*handle->item);
    }
}

void LayoutEngine::constraintChanged(LayoutConstraint& constraint)
{
    auto* link = constraint.engineLink();
    if (!link || link->engine != this)
        return;
    // The solver constraint is rebuilt with the new constant or priority. A required constraint
    // that now conflicts lands in conflicting_ again.
    uninstall(constraint);
    install(constraint);
}

void LayoutEngine::frameChanged(View& view)
{
    // Only views this engine holds that are placed by frame re-pin their frame.
    if (view.engineState().engine != this || !view.translatesAutoresizingMaskIntoConstraints())
        return;
    removeItemConstraints(view);
    addFrameConstraints(view);
    changed();
}

void LayoutEngine::intrinsicContentSizeChanged(View& view)
{
    // The old intrinsic constraints go now, and the new ones wait until the next solve.
    if (view.engineState().engine != this || view.translatesAutoresizingMaskIntoConstraints())
        return;
    removeItemConstraints(view);
    deferIntrinsicConstraints(view);
    changed();
}

void LayoutEngine::translatesAutoresizingChanged(View& view)
{
    auto& state = view.engineState();
    bool wantsSelfUse = !view.translatesAutoresizingMaskIntoConstraints();
    // Switching to auto layout takes the self-use first. Switching away refreshes to frame
    // constraints, then releases; if that was the last use, release removes them again.
    if (wantsSelfUse && !state.usedBySelf) {
        state.usedBySelf = true;
        use(view);
    }
    if (state.engine == this)
        refreshItemConstraints(view);
    if (!wantsSelfUse && state.usedBySelf) {
        state.usedBySelf = false;
        release(view);
    }
}

void LayoutEngine::scheduleConstraintUpdate(std::function<void()> update)
{
    // The update runs at the next solveIfNeeded, not now.
    constraintUpdates_.push_back(std::move(update));
    changed();
}

void LayoutEngine::runConstraintUpdates()
{
    // Loops because updates may queue further updates.
    while (!constraintUpdates_.empty()) {
        auto updates = std::move(constraintUpdates_);
        constraintUpdates_.clear();
        for (const auto& update : updates)
            update();
    }
}

void LayoutEngine::retryConflictingConstraints()
{
    // A retry that fails again is reported through addOrReport and is not queued a second time.
    auto conflicting = std::move(conflicting_);
    conflicting_.clear();
    for (LayoutConstraint* constraint : conflicting) {
        auto* link = constraint->engineLink();
        // Constraints that are unlinked, belong to another engine or are already installed are
        // skipped.
        if (!link || link->engine != this || link->solverConstraint)
            continue;
        auto solverConstraint = solverConstraintOf(*constraint);
        if (addOrReport(solverConstraint, constraint->description()))
            link->solverConstraint = solverConstraint;
        needsSolve_ = true;
    }
}

void LayoutEngine::solveIfNeeded()
{
    // Updates and retries run on every call, even when no solve follows.
    runConstraintUpdates();
    retryConflictingConstraints();
    if (!needsSolve_)
        return;
    // Deferred intrinsic constraints go in only when a solve is due, after all structural changes.
    addPendingIntrinsicConstraints();
    needsSolve_ = false;
    solver_.updateVariables();
}

// Edges go to the nearest pixel, so that neighbours that touch keep touching.
Rect LayoutEngine::frameFor(const LayoutItem& item)
{
    solveIfNeeded();
    const auto& state = item.engineState();
    // Edges are rounded rather than sizes. For example, x 10.3 and width 20.3 at scale 2 give x0
    // 10.5 and x1 round(61.2)/2 = 30.5, so the width is 20. A negative width or height is clamped
    // to 0.
    double x0 = roundToPixel(state.x.value(), scale_), y0 = roundToPixel(state.y.value(), scale_);
    double x1 = roundToPixel(state.x.value() + state.width.value(), scale_);
    double y1 = roundToPixel(state.y.value() + state.height.value(), scale_);
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

void LayoutEngine::updateIfNeeded()
{
    // needsMark_ is cleared before solving. frameFor solves again only if something changed
    // meanwhile.
    if (!needsMark_)
        return;
    needsMark_ = false;
    solveIfNeeded();
    for (LayoutItem* item : items_) {
        View* view = item->asView();
        // Skips items that are not views, views placed by frame, and views with no superview.
        if (!view || view->translatesAutoresizingMaskIntoConstraints() || !view->superviewPointer())
            continue;
        // A solved frame that differs from the view's frame marks its superview as needing layout.
        if (!sameFrame(frameFor(*view), view->engineFrame()))
            view->superviewPointer()->setNeedsLayout();
    }
}

} // namespace kit
