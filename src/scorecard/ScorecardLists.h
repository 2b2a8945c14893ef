#pragma once

#include <string>
#include <vector>

namespace tarvel {

// A scorecard is three parallel lists of ten strings: nine holes and a last slot for the total, which
// holds "0" and is never written.
using ScorecardList = std::vector<std::string>;

inline constexpr const char* yardsArrayKey = "yardsArray";
inline constexpr const char* parArrayKey = "parArray";
inline constexpr const char* scoreArrayKey = "scoreArray";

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
