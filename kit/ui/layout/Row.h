#pragma once

#include "kit/ui/layout/Symbol.h"

#include <vector>

namespace kit::layout {

// One equation of the tableau in basic form: basic = constant + sum of coefficient * symbol, over
// parametric symbols. Cells are kept sorted by symbol id; coefficients that cancel to near zero are
// dropped so that rounding noise does not pile up.
class Row {
public:
    struct Cell {
        Symbol symbol;
        double coefficient = 0;
    };

    Row() = default;
    explicit Row(double constant) : constant_(constant) {}

    double constant() const { return constant_; }
    void addToConstant(double delta) { constant_ += delta; }
    const std::vector<Cell>& cells() const { return cells_; }

    double coefficient(Symbol symbol) const;
    bool contains(Symbol symbol) const { return coefficient(symbol) != 0; }
    // How far from zero the constant may be and still count as zero: rounding grows with the
    // coefficients it went through.
    double tolerance() const;

    void add(Symbol symbol, double coefficient);
    void add(const Row& other, double factor);
    void remove(Symbol symbol);
    void negate();

    // Reads the row as 0 = constant + terms and rewrites it as symbol = ...
    void solveFor(Symbol symbol);
    // Reads the row as lhs = constant + terms and rewrites it as rhs = ...
    void solveFor(Symbol lhs, Symbol rhs);
    // Replaces symbol by the right-hand side of its row; false when the row does not use it.
    bool substitute(Symbol symbol, const Row& row);

private:
    std::vector<Cell>::iterator find(Symbol symbol);
    std::vector<Cell> cells_;
    double constant_ = 0;
};

} // namespace kit::layout
