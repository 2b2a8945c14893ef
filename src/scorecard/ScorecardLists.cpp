#include "src/scorecard/ScorecardLists.h"

#include <algorithm>

namespace tarvel {

namespace {

const std::string paddingEntry = "0";

} // namespace

ScorecardList screenList(const std::vector<std::string>& stored)
{
    ScorecardList list(stored.begin(), stored.begin() + static_cast<long>(std::min(stored.size(), scorecardEntries)));
    list.resize(scorecardEntries, paddingEntry);
    return list;
}

std::vector<std::string> withEditedEntry(std::vector<std::string> stored, size_t entry, std::string text)
{
    if (stored.size() <= entry)
        stored.resize(entry + 1, paddingEntry);
    stored[entry] = std::move(text);
    return stored;
}

} // namespace tarvel
