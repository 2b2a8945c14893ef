/*
 * Typed anchors from which LayoutConstraints are built. A LayoutAnchor pairs a shared handle to a
 * layout item with one attribute. The CRTP LayoutPositionAnchor gives each axis type relations
 * that accept only the same type, so mixing an x anchor with a y anchor does not compile.
 * LayoutDimension adds a multiplier and forms against a constant alone. Every form calls the
 * protected makeConstraint with a relation, the other anchor or null, a multiplier and a constant.
 */
#pragma once

#include "kit/ui/Forward.h"
#include "kit/ui/LayoutTypes.h"

#include <memory>

namespace kit {

// Anchors reach their item only through this handle. LayoutEngine reads handle->item and skips it
// when null, so a handle can outlast its item.
struct LayoutItemHandle;

// One edge, centre, baseline or dimension of a layout item. Anchors are values; the constraints made
// from them say the algebra: `a.leadingAnchor().constraintEqualTo(b.leadingAnchor(), 8)` is
// a.leading == b.leading + 8.
class LayoutAnchor {
public:
    // The anchor shares ownership of the handle, not of the item.
    LayoutAnchor(std::shared_ptr<LayoutItemHandle> item, LayoutAttribute attribute)
        : item_(std::move(item)), attribute_(attribute)
    {
    }
    // Can be null once the item is gone; LayoutConstraint::description prints such an item as
    // "(gone)".
    LayoutItem* item() const;
    LayoutAttribute attribute() const { return attribute_; }
    const std::shared_ptr<LayoutItemHandle>& handle() const { return item_; }

protected:
    // Protected, so constraints come only from the typed relations below. A null other means the
    // constraint compares the first anchor with the constant alone.
    std::shared_ptr<LayoutConstraint> makeConstraint(LayoutRelation relation, const LayoutAnchor* other,
                                                     double multiplier, double constant) const;

private:
    std::shared_ptr<LayoutItemHandle> item_;
    LayoutAttribute attribute_;
};

// Positions on one axis; they constrain only against the same axis.
template <class Self>
class LayoutPositionAnchor : public LayoutAnchor {
public:
    using LayoutAnchor::LayoutAnchor;
    // Positions always pass multiplier 1. For example, constant 8 gives first == other + 8; −8
    // gives first == other − 8.
    std::shared_ptr<LayoutConstraint> constraintEqualTo(const Self& other, double constant = 0) const
    {
        return makeConstraint(LayoutRelation::equal, &other, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualTo(const Self& other, double constant = 0) const
    {
        return makeConstraint(LayoutRelation::greaterThanOrEqual, &other, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualTo(const Self& other, double constant = 0) const
    {
        return makeConstraint(LayoutRelation::lessThanOrEqual, &other, 1, constant);
    }
};

// Self is this class, so constraintEqualTo and the other relations here take only another
// LayoutXAxisAnchor.
class LayoutXAxisAnchor : public LayoutPositionAnchor<LayoutXAxisAnchor> {
public:
    using LayoutPositionAnchor::LayoutPositionAnchor;
};

// Likewise accepts only another LayoutYAxisAnchor, so a vertical anchor cannot be related to a
// horizontal one.
class LayoutYAxisAnchor : public LayoutPositionAnchor<LayoutYAxisAnchor> {
public:
    using LayoutPositionAnchor::LayoutPositionAnchor;
};

class LayoutDimension : public LayoutAnchor {
public:
    using LayoutAnchor::LayoutAnchor;
    // For example, multiplier 0.5 and constant 10 give a.width == b.width × 0.5 + 10.
    std::shared_ptr<LayoutConstraint> constraintEqualTo(const LayoutDimension& other, double multiplier = 1,
                                                        double constant = 0) const
    {
        return makeConstraint(LayoutRelation::equal, &other, multiplier, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualTo(const LayoutDimension& other,
                                                                     double multiplier = 1,
                                                                     double constant = 0) const
    {
        return makeConstraint(LayoutRelation::greaterThanOrEqual, &other, multiplier, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualTo(const LayoutDimension& other,
                                                                  double multiplier = 1,
                                                                  double constant = 0) const
    {
        return makeConstraint(LayoutRelation::lessThanOrEqual, &other, multiplier, constant);
    }
    // There is no second anchor, so the engine builds the right side from the constant alone:
    // width == constant.
    std::shared_ptr<LayoutConstraint> constraintEqualToConstant(double constant) const
    {
        return makeConstraint(LayoutRelation::equal, nullptr, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToConstant(double constant) const
    {
        return makeConstraint(LayoutRelation::greaterThanOrEqual, nullptr, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToConstant(double constant) const
    {
        return makeConstraint(LayoutRelation::lessThanOrEqual, nullptr, 1, constant);
    }
};

} // namespace kit
