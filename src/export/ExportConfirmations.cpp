#include "src/export/ExportConfirmations.h"

namespace tarvel {

std::optional<Confirmation> ExportConfirmations::confirmationDue(int exportNumber, SavedItem item)
{
    forgetAnswersBefore(exportNumber);
    newestDue_ = exportNumber;
    auto& entry = entries_[exportNumber];
    if (!entry.saved) {
        entry.waiting = item;
        return std::nullopt;
    }
    Confirmation confirmation{item, *entry.saved};
    entries_.erase(exportNumber);
    return confirmation;
}

std::optional<Confirmation> ExportConfirmations::libraryAnswered(int exportNumber, bool saved)
{
    auto found = entries_.find(exportNumber);
    if (found != entries_.end() && found->second.waiting) {
        Confirmation confirmation{*found->second.waiting, saved};
        entries_.erase(found);
        return confirmation;
    }
    if (canStillBeDue(exportNumber))
        entries_[exportNumber].saved = saved;
    return std::nullopt;
}

std::vector<int> ExportConfirmations::pendingExports() const
{
    std::vector<int> numbers;
    for (const auto& [number, entry] : entries_)
        numbers.push_back(number);
    return numbers;
}

// Confirmations come due for the latest export only, and export numbers only grow, so none comes due again
// for an export before the newest one that did.
bool ExportConfirmations::canStillBeDue(int exportNumber) const { return !newestDue_ || exportNumber >= *newestDue_; }

// An answer of an export before the one now due will never be used. What waits
// for the library stays: its answer is still to come.
void ExportConfirmations::forgetAnswersBefore(int exportNumber)
{
    std::erase_if(entries_, [exportNumber](const auto& numbered) {
        return numbered.first < exportNumber && !numbered.second.waiting;
    });
}

} // namespace tarvel
