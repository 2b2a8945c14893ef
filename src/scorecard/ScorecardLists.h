#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvel {

// A scorecard is three parallel lists of ten strings: nine holes and a last slot for the total, which
// holds "0" and is never written.
using ScorecardList = std::vector<std::string>;

inline constexpr size_t scorecardEntries = 10;

// A stored list as the screen reads it: ten entries, a shorter list padded with "0", a longer one cut.
ScorecardList screenList(const std::vector<std::string>& stored);
// The stored list with one entry the golfer edited; every other entry stays as it was, also beyond the
// tenth, and a list too short to hold the entry is padded with "0" up to it.
std::vector<std::string> withEditedEntry(std::vector<std::string> stored, size_t entry, std::string text);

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
