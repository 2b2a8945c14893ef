#pragma once

#include "kit/foundation/PropertyList.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarvel {

// A scorecard is three parallel lists of ten strings: nine holes and a last slot for the total, which
// holds "0" and is never written.
using ScorecardList = std::vector<std::string>;

inline constexpr size_t scorecardEntries = 10;

// A stored value read as a scorecard list's entries: its strings as they are and its plain numbers as
// their decimal texts (as another edition may have stored them); nothing when it is not an array of those.
std::optional<std::vector<std::string>> storedEntries(const kit::PropertyList& stored);
// The list stored under `key` in the standard store, read as `storedEntries` reads it.
std::optional<std::vector<std::string>> readStoredList(const std::string& key);
// A stored list as the screen reads it: ten entries, a shorter list padded with "0", a longer one cut.
ScorecardList screenList(const std::vector<std::string>& stored);
// The stored list with one entry the golfer edited; every other entry stays as it was, also beyond the
// tenth, and a list too short to hold the entry is padded with "0" up to it.
std::vector<std::string> withEditedEntry(std::vector<std::string> stored, size_t entry, std::string text);
// Stores the golfer's edit of one entry under `key`: into the stored list when there is one to read, else
// the `shown` list whole. What is stored but cannot be read as a list is first kept under the key followed
// by `DefaultsKeys::unreadableSuffix` (and a number from 2 when that is taken), with a console line, so
// that no edit writes over it.
void storeEditedEntry(const std::string& key, size_t entry, const std::string& text, const ScorecardList& shown);

inline const ScorecardList& defaultYardsArray()
{
    static const ScorecardList list{"475", "566", "230", "331", "176", "548", "381", "215", "525", "0"};
    return list;
}

inline const ScorecardList& defaultParArray()
{
    static const ScorecardList list{"4", "4", "3", "5", "4", "4", "4", "3", "5", "0"};
    return list;
}

inline const ScorecardList& defaultScoreArray()
{
    static const ScorecardList list{"3", "4", "4", "6", "4", "5", "4", "3", "4", "0"};
    return list;
}

} // namespace tarvel
