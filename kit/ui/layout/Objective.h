#pragma once

#include "kit/ui/layout/Row.h"

#include <vector>

namespace kit::layout {

// The errors to minimise, one row per strength, strongest first. Costs compare lexicographically:
// the smallest error at a stronger level outweighs any sum of errors at weaker levels, which is what
// makes priorities a strict order rather than weights that enough weak constraints could outvote.
class Objective {
public:
    // A level lives while constraints of its strength use it.
    void retain(double strength);
    void release(double strength);

    void add(double strength, Symbol symbol, double coefficient);
    void add(double strength, const Row& row, double factor);
    void substitute(Symbol symbol, const Row& row);
    void remove(Symbol symbol);

    // The cost of the level, read for a one-level objective such as the artificial one.
    double value(double strength) const;

    // The lowest-id symbol whose cost is negative (Bland's rule, so degenerate pivots cannot cycle),
    // or an invalid symbol when the objective is optimal.
    Symbol enteringSymbol() const;
    // Compares cost(a) / ka with cost(b) / kb lexicographically: negative, zero or positive.
    int compareRatios(Symbol a, double ka, Symbol b, double kb) const;

    // While a journal is open, the first change to each level saves it so that rollback restores
    // the objective exactly.
    void beginJournal();
    void commitJournal();
    void rollbackJournal();
    void clear();

private:
    struct Level {
        double strength = 0;
        int users = 0;
        Row row;
    };

    Level* find(double strength);
    const Level* find(double strength) const;
    Level& ensureLevel(double strength);
    void save(const Level& level);
    bool costDecidedAbove(std::size_t level, Symbol symbol) const;

    std::vector<Level> levels_;
    bool journaling_ = false;
    std::vector<Level> saved_;
    std::vector<double> created_;
};

} // namespace kit::layout
