#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/LayoutItem.h"
#include "kit/ui/layout/Solver.h"

#include <functional>
#include <memory>
#include <unordered_set>

namespace kit {

// The link between an active constraint and the engine that solves it.
struct LayoutConstraint::EngineLink {
    LayoutEngine* engine = nullptr;
    std::optional<layout::Constraint> solverConstraint; // none when it was dropped as unsatisfiable
    std::vector<std::shared_ptr<LayoutItemHandle>> usedItems;
};

// A window's auto layout: turns the constraints of the views in it into solver constraints (each
// item's frame in its container's bounds is four variables), adds the constraints that stand for
// frames set by hand and for intrinsic sizes, and hands the solution back as frames on the pixel grid.
class LayoutEngine {
public:
    LayoutEngine(View& root, double scale);
    ~LayoutEngine();
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    void attach(View& subtree);
    void detach(View& subtree);

    void addConstraint(LayoutConstraint& constraint);
    void removeConstraint(LayoutConstraint& constraint);
    void constraintChanged(LayoutConstraint& constraint);

    // A placed item is going away without having been detached (a safety net; detaching comes first).
    void itemDestroyed(LayoutItem& item);

    // Runs `update` before the engine next solves: a view that makes its own constraints (a stack view)
    // makes them once for a batch of changes, as the platform's constraint-update pass does, so that
    // the states in between never meet the solver.
    void scheduleConstraintUpdate(std::function<void()> update);

    void frameChanged(View& view);
    void intrinsicContentSizeChanged(View& view);
    void translatesAutoresizingChanged(View& view);

    // The solved frame of an item in its container, on the pixel grid.
    Rect frameFor(const LayoutItem& item);
    bool isPlaced(const LayoutItem& item) const { return item.engineState().engine == this; }
    // Solves what changed and marks the superviews of views whose frames the solution moves.
    void updateIfNeeded();
    bool needsUpdate() const { return needsMark_; }
    size_t itemCount() const { return items_.size(); }

private:
    void use(LayoutItem& item);
    void release(LayoutItem& item);
    void useChain(LayoutItem& item, View* container, LayoutConstraint::EngineLink& link);
    void install(LayoutConstraint& constraint);
    void uninstall(LayoutConstraint& constraint);
    void refreshItemConstraints(LayoutItem& item);
    void removeItemConstraints(LayoutItem& item);
    void addFrameConstraints(View& view);
    void addIntrinsicConstraints(View& view);
    void deferIntrinsicConstraints(View& view);
    void addPendingIntrinsicConstraints();
    // Adds to the solver, or says on the console which constraint it could not keep.
    bool addOrReport(const layout::Constraint& constraint, const std::string& what);
    void solveIfNeeded();
    void runConstraintUpdates();
    void retryConflictingConstraints();
    void changed();

    View& root_;
    double scale_;
    layout::Solver solver_;
    std::unordered_set<LayoutItem*> items_;
    std::unordered_set<LayoutConstraint*> constraints_;
    std::vector<std::function<void()>> constraintUpdates_;
    // Required constraints that met a conflict when they came, tried once more before the next solve:
    // the conflict may be with a state in between (a column hidden before the card narrows).
    std::vector<LayoutConstraint*> conflicting_;
    std::vector<View*> pendingIntrinsic_; // views whose intrinsic constraints wait for the next solve
    bool needsSolve_ = false;
    bool needsMark_ = false;
};

} // namespace kit
