#pragma once

#include <cstdint>
#include <functional>

namespace kit::layout {

// A column of the tableau. External symbols stand for the caller's variables and may take any value;
// slack and error symbols are never negative; dummies mark required equalities and stay at zero.
struct Symbol {
    enum class Kind : std::uint8_t { invalid, external, slack, error, dummy };

    std::uint64_t id = 0;
    Kind kind = Kind::invalid;

    bool isValid() const { return kind != Kind::invalid; }
    bool isExternal() const { return kind == Kind::external; }
    bool isDummy() const { return kind == Kind::dummy; }
    // Slack and error symbols may enter the basis during optimisation.
    bool isPivotable() const { return kind == Kind::slack || kind == Kind::error; }

    bool operator==(const Symbol& o) const { return id == o.id; }
};

struct SymbolHash {
    std::size_t operator()(const Symbol& s) const { return std::hash<std::uint64_t>{}(s.id); }
};

inline constexpr double epsilon = 1e-8;

inline bool nearZero(double value)
{
    return value < epsilon && value > -epsilon;
}

} // namespace kit::layout
