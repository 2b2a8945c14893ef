#pragma once

#include <map>
#include <optional>
#include <vector>

namespace tarvel {

// What an export put in the photo library.
enum class SavedItem { video, image };

// What the toast says for one export: which item, and whether the library took it.
struct Confirmation {
    SavedItem item;
    bool saved;

    bool operator==(const Confirmation&) const = default;
};

// The result screen's confirmations, by export number. An export is confirmed once both its card has closed
// (the confirmation is due) and the library has answered its save, in either order. Each export keeps its
// own answer, so one whose save outlasts the start of the next export is still confirmed. Confirmations come
// due in export order, so an answer that no confirmation can meet any more is let go.
class ExportConfirmations {
public:
    // The card of the export has closed: its confirmation, if the library has answered; otherwise it waits.
    std::optional<Confirmation> confirmationDue(int exportNumber, SavedItem item);
    // The library's answer for the export's movie or image: the confirmation, if it was waiting for it.
    std::optional<Confirmation> libraryAnswered(int exportNumber, bool saved);

    // The exports still waiting for their card or for the library, oldest first.
    std::vector<int> pendingExports() const;

private:
    struct Entry {
        // Whether the library took the export's movie or image; none while it has not answered.
        std::optional<bool> saved;
        // The confirmation is due and waits for the library's answer.
        std::optional<SavedItem> waiting;
    };

    bool canStillBeDue(int exportNumber) const;
    void forgetAnswersBefore(int exportNumber);

    std::map<int, Entry> entries_;
    // The newest export whose confirmation has come due.
    std::optional<int> newestDue_;
};

} // namespace tarvel
