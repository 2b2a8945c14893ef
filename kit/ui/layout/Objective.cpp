/*
 * Holds one cost row per strength in a vector kept strongest first, with a user count so that a
 * level lives only while constraints of its strength retain it. Each change goes through save:
 * while a journal is open, the first change to a level keeps a copy of it as it was, and levels
 * made during the journal are listed instead. Rollback erases the listed levels and puts the saved
 * copies back. The simplex reads its pivot choices from here: the entering symbol and ratio
 * comparisons, both lexicographic over the levels.
 */
#include "kit/ui/layout/Objective.h"

#include "kit/foundation/Assert.h"

#include <algorithm>

namespace kit::layout {

namespace {

// Strengths are matched by exact equality.
template <class Levels>
auto* findIn(Levels& levels, double strength)
{
    auto it = std::find_if(levels.begin(), levels.end(), [strength](const auto& l) { return l.strength == strength; });
    return it == levels.end() ? nullptr : &*it;
}

// Keeps the levels strongest first.
template <class Levels, class Level>
Level& insertSorted(Levels& levels, Level level)
{
    double strength = level.strength;
    // The new level goes before the first weaker one.
    auto at = std::find_if(levels.begin(), levels.end(), [strength](const auto& l) { return strength > l.strength; });
    return *levels.insert(at, std::move(level));
}

} // namespace

Objective::Level* Objective::find(double strength)
{
    return findIn(levels_, strength);
}

const Objective::Level* Objective::find(double strength) const
{
    return findIn(levels_, strength);
}

Objective::Level& Objective::ensureLevel(double strength)
{
    if (Level* level = find(strength))
        return *level;
    // A level created during the journal is listed unless a copy from before the journal is saved;
    // that happens when it was released and made again, and rollback then restores the copy.
    if (journaling_ && !findIn(saved_, strength))
        created_.push_back(strength);
    return insertSorted(levels_, Level{strength, 0, Row()});
}

void Objective::save(const Level& level)
{
    // Only the first change to each level is saved, so the copy shows the level as it was before
    // the journal.
    if (!journaling_ || findIn(saved_, level.strength))
        return;
    // A level created during the journal has no earlier state; rollback erases it instead.
    if (std::find(created_.begin(), created_.end(), level.strength) != created_.end())
        return;
    saved_.push_back(level);
}

void Objective::retain(double strength)
{
    Level& level = ensureLevel(strength);
    // Saved before the count changes, so rollback restores the count as well.
    save(level);
    ++level.users;
}

void Objective::release(double strength)
{
    Level* level = find(strength);
    if (!level)
        return;
    save(*level);
    if (--level->users > 0)
        return;
    // The pointer difference gives the level's index.
    levels_.erase(levels_.begin() + (level - levels_.data()));
}

void Objective::add(double strength, Symbol symbol, double coefficient)
{
    Level* level = find(strength);
    KIT_ASSERT(level, "objective level used before it was retained");
    save(*level);
    level->row.add(symbol, coefficient);
}

void Objective::add(double strength, const Row& row, double factor)
{
    Level* level = find(strength);
    KIT_ASSERT(level, "objective level used before it was retained");
    save(*level);
    level->row.add(row, factor);
}

void Objective::substitute(Symbol symbol, const Row& row)
{
    for (auto& level : levels_) {
        if (!level.row.contains(symbol))
            continue;
        save(level);
        level.row.substitute(symbol, row);
    }
}

void Objective::remove(Symbol symbol)
{
    for (auto& level : levels_) {
        if (!level.row.contains(symbol))
            continue;
        save(level);
        level.row.remove(symbol);
    }
}

double Objective::value(double strength) const
{
    const Level* level = find(strength);
    // A missing level counts as zero cost.
    return level ? level->row.constant() : 0;
}

// A non-zero coefficient at a stronger level decides the symbol's cost, whatever the weaker levels
// hold.
bool Objective::costDecidedAbove(std::size_t level, Symbol symbol) const
{
    for (std::size_t i = 0; i < level; ++i) {
        if (!nearZero(levels_[i].row.coefficient(symbol)))
            return true;
    }
    return false;
}

// Levels are scanned strongest first, and cells are sorted by id, so the inner loop stops once ids
// reach the current best. For example, with a strong level holding s7 at +2 and a weak level
// holding s7 at -5 and s9 at -1, s7 is decided positive above and skipped, so s9 is chosen.
Symbol Objective::enteringSymbol() const
{
    Symbol best;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        for (const auto& cell : levels_[i].row.cells()) {
            if (best.isValid() && cell.symbol.id >= best.id)
                break;
            if (cell.coefficient > -epsilon || cell.symbol.isDummy())
                continue;
            if (!costDecidedAbove(i, cell.symbol))
                best = cell.symbol;
        }
    }
    return best;
}

int Objective::compareRatios(Symbol a, double ka, Symbol b, double kb) const
{
    // The first level whose ratios differ by more than epsilon decides; all levels equal gives 0.
    for (const auto& level : levels_) {
        double ra = level.row.coefficient(a) / ka;
        double rb = level.row.coefficient(b) / kb;
        if (ra < rb - epsilon)
            return -1;
        if (ra > rb + epsilon)
            return 1;
    }
    return 0;
}

void Objective::beginJournal()
{
    journaling_ = true;
    saved_.clear();
    created_.clear();
}

void Objective::commitJournal()
{
    journaling_ = false;
    saved_.clear();
    created_.clear();
}

void Objective::rollbackJournal()
{
    // Created levels go first, then saved copies overwrite their level or, if it was released
    // meanwhile, return to their sorted place.
    for (double strength : created_) {
        if (Level* level = find(strength))
            levels_.erase(levels_.begin() + (level - levels_.data()));
    }
    for (auto& saved : saved_) {
        if (Level* level = find(saved.strength)) {
            *level = std::move(saved);
            continue;
        }
        insertSorted(levels_, std::move(saved));
    }
    commitJournal();
}

void Objective::clear()
{
    // Clearing also closes any open journal.
    levels_.clear();
    commitJournal();
}

} // namespace kit::layout
