/*
 * Lays out the arranged subviews with generated layout constraints. Any change of axis,
 * distribution, alignment, membership or a member's visibility throws away the whole previous set
 * and builds a new one. Outside a window the rebuild happens at once; inside one it is deferred to
 * the window's layout engine, and rebuildPending_ merges repeat requests. A rebuild chains the
 * visible views along the axis from this view's start to its end, adds size relations for the
 * distribution, pins each visible view across the axis by alignment, and collapses hidden views to
 * zero length.
 */
#include "kit/ui/StackView.h"

#include "kit/ui/LayoutGuide.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit {

struct StackView::Attributes {
    // Attribute names for the current axis, so one body of building code serves both orientations.
    LayoutAttribute start, end, size;                   // along the axis
    LayoutAttribute crossStart, crossEnd, crossCenter, crossSize;
};

namespace {

LayoutAnchor anchor(const LayoutItem& item, LayoutAttribute attribute) { return {item.handle(), attribute}; }

std::shared_ptr<LayoutConstraint> relate(const LayoutItem& a, LayoutAttribute attributeA, LayoutRelation relation,
                                         const LayoutItem& b, LayoutAttribute attributeB, double constant,
                                         const char* identifier, double multiplier = 1)
{
    LayoutAnchor second = anchor(b, attributeB);
    auto constraint = LayoutConstraint::make(anchor(a, attributeA), relation, &second, multiplier, constant);
    constraint->identifier = identifier;
    return constraint;
}

std::shared_ptr<LayoutConstraint> fix(const LayoutItem& a, LayoutAttribute attribute, double constant,
                                      const char* identifier, double priority = LayoutPriority::required)
{
    // With no second anchor, the attribute is pinned to the constant.
    auto constraint = LayoutConstraint::make(anchor(a, attribute), LayoutRelation::equal, nullptr, 1, constant);
    constraint->identifier = identifier;
    constraint->setPriority(priority);
    return constraint;
}

} // namespace

StackView::StackView() = default;

StackView::StackView(std::vector<std::shared_ptr<View>> arrangedSubviews)
{
    for (auto& view : arrangedSubviews)
        addArrangedSubview(std::move(view));
}

void StackView::setAxis(LayoutAxis axis)
{
    axis_ = axis;
    rebuildConstraints();
}

void StackView::setDistribution(Distribution distribution)
{
    distribution_ = distribution;
    rebuildConstraints();
}

void StackView::setAlignment(Alignment alignment)
{
    alignment_ = alignment;
    rebuildConstraints();
}

void StackView::setSpacing(double spacing)
{
    if (spacing == spacing_)
        return;
    spacing_ = spacing;
    // Except under fillProportionally, spacing appears only in constraints tagged
    // StackView-spacing, including the spacer minimums, so their constants are updated in place.
    // Proportional sizes build spacing into every member's constant, so they need a full rebuild.
    bool onlySpacing = distribution_ != Distribution::fillProportionally;
    if (!onlySpacing) {
        rebuildConstraints();
        return;
    }
    for (const auto& constraint : generated_) {
        if (constraint->identifier == "StackView-spacing")
            constraint->setConstant(spacing);
    }
}

void StackView::addArrangedSubview(std::shared_ptr<View> view)
{
    insertArrangedSubview(std::move(view), arranged_.size());
}

void StackView::insertArrangedSubview(std::shared_ptr<View> view, size_t index)
{
    if (!view)
        return;
    // Adding a view that is already arranged moves it: the old entry is erased first, and the
    // index is then clamped to the shortened list.
    auto existing = std::find(arranged_.begin(), arranged_.end(), view);
    if (existing != arranged_.end())
        arranged_.erase(existing);
    index = std::min(index, arranged_.size());
    // From here on the view is placed only by the generated constraints.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    if (view->superviewPointer() != this)
        addSubview(view);
    arranged_.insert(arranged_.begin() + static_cast<long>(index), std::move(view));
    rebuildConstraints();
}

void StackView::removeArrangedSubview(const View* view)
{
    auto it = std::find_if(arranged_.begin(), arranged_.end(), [&](const auto& v) { return v.get() == view; });
    if (it == arranged_.end())
        return;
    // Only the arrangement changes; the view stays a subview and loses its generated constraints.
    arranged_.erase(it);
    rebuildConstraints();
}

void StackView::willRemoveSubview(View* subview)
{
    View::willRemoveSubview(subview);
    // A subview leaving this view also leaves the arrangement, so removing it from its superview
    // needs no separate call.
    auto it = std::find_if(arranged_.begin(), arranged_.end(), [&](const auto& v) { return v.get() == subview; });
    if (it == arranged_.end())
        return;
    arranged_.erase(it);
    rebuildConstraints();
}

void StackView::subviewHiddenDidChange(View& subview)
{
    if (std::any_of(arranged_.begin(), arranged_.end(), [&](const auto& v) { return v.get() == &subview; }))
        rebuildConstraints();
}

void StackView::subviewIntrinsicContentSizeDidChange(View& subview)
{
    // Only the proportional distribution reads intrinsic sizes. The call reuses the membership
    // check and the rebuild.
    if (distribution_ == Distribution::fillProportionally)
        subviewHiddenDidChange(subview);
}

StackView::Attributes StackView::attributes() const
{
    using A = LayoutAttribute;
    if (axis_ == LayoutAxis::horizontal)
        return {A::leading, A::trailing, A::width, A::top, A::bottom, A::centerY, A::height};
    return {A::top, A::bottom, A::height, A::leading, A::trailing, A::centerX, A::width};
}

void StackView::rebuildConstraints()
{
    Window* window = this->window();
    std::weak_ptr<Responder> weak = weak_from_this();
    // With no window, or before this view is owned by a shared_ptr (so weak is expired), there is
    // no engine to defer to and no weak pointer to capture, so the rebuild runs at once.
    if (!window || weak.expired()) {
        rebuildConstraintsNow();
        return;
    }
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    window->layoutEngine().scheduleConstraintUpdate([weak] {
        if (auto self = weak.lock()) {
            auto& stack = static_cast<StackView&>(*self);
            // An immediate rebuild, for example from didMoveToWindow, may already have cleared the
            // flag, which makes this deferred one unnecessary.
            if (stack.rebuildPending_)
                stack.rebuildConstraintsNow();
        }
    });
}

void StackView::didMoveToWindow()
{
    View::didMoveToWindow();
    // Any pending rebuild runs on arrival instead of waiting for the scheduled one.
    if (rebuildPending_)
        rebuildConstraintsNow();
}

void StackView::rebuildConstraintsNow()
{
    rebuildPending_ = false;
    // Old constraints and spacer guides are removed before new ones are made, so the two sets
    // never exist together.
    LayoutConstraint::deactivate(generated_);
    generated_.clear();
    for (const auto& spacer : spacers_)
        removeLayoutGuide(spacer.get());
    spacers_.clear();

    Attributes a = attributes();
    std::vector<View*> visible;
    for (const auto& view : arranged_) {
        if (view->isHidden())
            addHidden(*view, a, generated_);
        else
            visible.push_back(view.get());
    }
    addAlongAxis(visible, a, generated_);
    addSizes(visible, a, generated_);
    for (View* view : visible)
        addAcrossAxis(*view, a, generated_);
    // Priority 25 pulls the cross size toward zero. With a non-fill alignment, the spanning
    // inequalities still keep it at least as large as the largest member, and an empty stack
    // collapses to zero.
    if (alignment_ != Alignment::fill || visible.empty())
        generated_.push_back(fix(*this, a.crossSize, 0, "StackView-ambiguity-suppression", 25));
    LayoutConstraint::activate(generated_);
}

void StackView::addAlongAxis(const std::vector<View*>& visible, const Attributes& a, ConstraintList& out)
{
    using R = LayoutRelation;
    if (visible.empty()) {
        // An empty stack gets a weak zero length along the axis, which gives way to any size set
        // from outside.
        out.push_back(fix(*this, a.size, 0, "StackView-empty", 25));
        return;
    }
    out.push_back(relate(*visible.front(), a.start, R::equal, *this, a.start, 0, "StackView-canvas-connection"));
    for (size_t i = 1; i < visible.size(); ++i) {
        View& previous = *visible[i - 1];
        View& next = *visible[i];
        if (distribution_ != Distribution::equalSpacing) {
            out.push_back(relate(next, a.start, R::equal, previous, a.end, spacing_, "StackView-spacing"));
            continue;
        }
        // equalSpacing puts a layout guide between each pair of views. Each guide is at least
        // spacing_ long and equal to the first guide, so spare room is shared evenly. Three views
        // give two equal guides.
        auto spacer = LayoutGuide::make();
        spacer->identifier = "StackView-spacer";
        addLayoutGuide(spacer);
        out.push_back(relate(*spacer, a.start, R::equal, previous, a.end, 0, "StackView-spacer-start"));
        out.push_back(relate(next, a.start, R::equal, *spacer, a.end, 0, "StackView-spacer-end"));
        auto atLeast = LayoutConstraint::make(anchor(*spacer, a.size), R::greaterThanOrEqual, nullptr, 1, spacing_);
        atLeast->identifier = "StackView-spacing";
        out.push_back(atLeast);
        if (!spacers_.empty())
            out.push_back(relate(*spacer, a.size, R::equal, *spacers_.front(), a.size, 0, "StackView-equal-spacing"));
        spacers_.push_back(spacer);
    }
    out.push_back(relate(*visible.back(), a.end, R::equal, *this, a.end, 0, "StackView-canvas-connection"));
}

void StackView::addSizes(const std::vector<View*>& visible, const Attributes& a, ConstraintList& out)
{
    // With fewer than two visible views, only fillProportionally adds anything, giving a lone view
    // the whole length.
    if (visible.size() < 2 && distribution_ != Distribution::fillProportionally)
        return;
    if (distribution_ == Distribution::fillEqually) {
        for (size_t i = 1; i < visible.size(); ++i)
            out.push_back(relate(*visible[i], a.size, LayoutRelation::equal, *visible.front(), a.size, 0,
                                 "StackView-fill-equally"));
        return;
    }
    if (distribution_ != Distribution::fillProportionally)
        return;
    bool horizontal = axis_ == LayoutAxis::horizontal;
    double total = 0;
    for (View* view : visible) {
        Size size = view->intrinsicContentSize();
        total += std::max(0.0, horizontal ? size.width : size.height);
    }
    // When no visible view reports a positive intrinsic length, there is nothing to divide, and
    // the views are only chained.
    if (total <= 0)
        return;
    // Each view's share is its intrinsic length over the total. Its length equals share times the
    // stack's length, minus share times all spacing. Example: lengths 100 and 300, spacing 8 and
    // stack 408 give shares 0.25 and 0.75, so 102 - 2 = 100 and 306 - 6 = 300.
    double spacingTotal = spacing_ * static_cast<double>(visible.size() - 1);
    for (View* view : visible) {
        Size size = view->intrinsicContentSize();
        double share = std::max(0.0, horizontal ? size.width : size.height) / total;
        auto constraint = relate(*view, a.size, LayoutRelation::equal, *this, a.size, -spacingTotal * share,
                                 "StackView-fill-proportionally", share);
        // Priority 999 lets a required size on a member win over its proportional share.
        constraint->setPriority(999);
        out.push_back(constraint);
    }
}

void StackView::addAcrossAxis(View& view, const Attributes& a, ConstraintList& out)
{
    using R = LayoutRelation;
    switch (alignment_) {
    case Alignment::fill:
        out.push_back(relate(view, a.crossStart, R::equal, *this, a.crossStart, 0, "StackView-alignment"));
        out.push_back(relate(view, a.crossEnd, R::equal, *this, a.crossEnd, 0, "StackView-alignment"));
        break;
    case Alignment::leading:
        out.push_back(relate(view, a.crossStart, R::equal, *this, a.crossStart, 0, "StackView-alignment"));
        // The inequality keeps the view inside the far edge without forcing it to stretch.
        out.push_back(relate(view, a.crossEnd, R::lessThanOrEqual, *this, a.crossEnd, 0, "StackView-spanning"));
        break;
    case Alignment::trailing:
        out.push_back(relate(view, a.crossEnd, R::equal, *this, a.crossEnd, 0, "StackView-alignment"));
        out.push_back(relate(view, a.crossStart, R::greaterThanOrEqual, *this, a.crossStart, 0, "StackView-spanning"));
        break;
    case Alignment::center:
        out.push_back(relate(view, a.crossCenter, R::equal, *this, a.crossCenter, 0, "StackView-alignment"));
        // With the centers equal, a single inequality at the start keeps both sides inside.
        out.push_back(relate(view, a.crossStart, R::greaterThanOrEqual, *this, a.crossStart, 0, "StackView-spanning"));
        break;
    }
}

// A hidden view keeps a place at the start of the stack with no length along the axis.
void StackView::addHidden(View& view, const Attributes& a, ConstraintList& out)
{
    // Below required: a size the screen fixed on the hidden view yields without a conflict, and the
    // hidden view is out of the chain either way.
    out.push_back(fix(view, a.size, 0, "StackView-hiding", 999));
    out.push_back(relate(view, a.start, LayoutRelation::equal, *this, a.start, 0, "StackView-hiding"));
    out.push_back(relate(view, a.crossStart, LayoutRelation::equal, *this, a.crossStart, 0, "StackView-hiding"));
}

} // namespace kit
