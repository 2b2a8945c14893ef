#pragma once

#include "kit/foundation/Result.h"
#include "kit/ui/LayoutTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// One side of a constraint: an item named by the interface description and one of its attributes.
struct ConstraintTerm {
    std::string item;
    LayoutAttribute attribute = LayoutAttribute::notAnAttribute;

    friend bool operator==(const ConstraintTerm&, const ConstraintTerm&) = default;
};

// first relation second × multiplier + constant @ priority, read from text such as
// "bar.width == track.width * 0.5 + 8 @750" or "track.height == 8". A dimension may stand alone on the
// right; a position needs an item to measure from.
struct ConstraintExpression {
    ConstraintTerm first;
    LayoutRelation relation = LayoutRelation::equal;
    std::optional<ConstraintTerm> second;
    double multiplier = 1;
    double constant = 0;
    double priority = LayoutPriority::required;

    static Result<ConstraintExpression> parse(std::string_view text);

    friend bool operator==(const ConstraintExpression&, const ConstraintExpression&) = default;
};

} // namespace kit
