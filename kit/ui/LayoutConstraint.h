#pragma once

#include "kit/ui/Forward.h"
#include "kit/ui/LayoutAnchor.h"
#include "kit/ui/LayoutTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// first (relation) second × multiplier + constant, at a priority. An active constraint is held by the
// nearest common ancestor of its items (`View::constraints`) and solved by that view's window.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
public:
    static std::shared_ptr<LayoutConstraint> make(const LayoutAnchor& first, LayoutRelation relation,
                                                  const LayoutAnchor* second, double multiplier, double constant);
    ~LayoutConstraint();

    LayoutItem* firstItem() const;
    LayoutAttribute firstAttribute() const { return first_.attribute(); }
    LayoutItem* secondItem() const;
    LayoutAttribute secondAttribute() const { return second_ ? second_->attribute() : LayoutAttribute::notAnAttribute; }
    const LayoutAnchor& firstAnchor() const { return first_; }
    const LayoutAnchor* secondAnchor() const { return second_ ? &*second_ : nullptr; }
    LayoutRelation relation() const { return relation_; }
    double multiplier() const { return multiplier_; }

    double constant() const { return constant_; }
    void setConstant(double constant);
    double priority() const { return priority_; }
    void setPriority(double priority);

    bool isActive() const { return holder_ != nullptr; }
    void setActive(bool active);
    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    // The view that holds the constraint while it is active.
    View* holder() const { return holder_; }
    bool involves(const LayoutItem* item) const;

    std::string identifier;
    std::string description() const;

    // Set by the view that holds it and by the engine.
    void setHolder(View* view) { holder_ = view; }
    struct EngineLink;
    EngineLink* engineLink() const { return engine_.get(); }
    void setEngineLink(std::unique_ptr<EngineLink> link);

private:
    LayoutConstraint(const LayoutAnchor& first, LayoutRelation relation, const LayoutAnchor* second,
                     double multiplier, double constant);
    void changed();

    LayoutAnchor first_;
    std::optional<LayoutAnchor> second_;
    LayoutRelation relation_;
    double multiplier_;
    double constant_;
    double priority_ = LayoutPriority::required;
    View* holder_ = nullptr;
    std::unique_ptr<EngineLink> engine_;
};

using ConstraintList = std::vector<std::shared_ptr<LayoutConstraint>>;

} // namespace kit
