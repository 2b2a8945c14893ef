/*
 * Converts scorecard lists between the form the standard store holds and the ten-entry form the
 * screen shows. Reading succeeds only when the stored value is an array whose every element is a
 * string, an integer or a finite real. An edit is written into the stored list in place. A value
 * that cannot be read is copied to a free key first, and then the shown list is stored.
 */
#include "src/scorecard/ScorecardLists.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/UserDefaults.h"
#include "src/ui/DefaultsKeys.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tarvel {

namespace {

// Used both to pad a short list up to ten entries and to fill any gap that an edited entry leaves.
const std::string paddingEntry = "0";

std::optional<std::string> entryText(const kit::PropertyList& element)
{
    if (auto* text = element.asString())
        return *text;
    if (auto* integer = element.asInteger())
        return std::to_string(*integer);
    // A non-finite real has no decimal text, so it makes the element unreadable; a finite one gets
    // the shortest text that reads back as the same value, so 4.0 becomes "4".
    if (auto* real = element.asReal(); real && std::isfinite(*real)) {
        char text[64];
        auto written = std::to_chars(text, text + sizeof text, *real);
        return std::string(text, written.ptr);
    }
    return std::nullopt;
}

// A key of the store that holds nothing yet, for a copy of what is stored under `key`.
std::string unusedKeyBeside(const std::string& key)
{
    const auto& store = kit::UserDefaults::standard();
    std::string aside = key + DefaultsKeys::unreadableSuffix;
    // The first candidate is the key plus the suffix; while a candidate is taken, "-2", "-3" and
    // so on are tried in turn, until one holds nothing.
    for (int attempt = 2; store.object(aside); ++attempt)
        aside = key + DefaultsKeys::unreadableSuffix + "-" + std::to_string(attempt);
    return aside;
}

} // namespace

std::optional<std::vector<std::string>> storedEntries(const kit::PropertyList& stored)
{
    auto* array = stored.asArray();
    if (!array)
        return std::nullopt;
    std::vector<std::string> entries;
    entries.reserve(array->size());
    for (const kit::PropertyList& element : *array) {
        auto text = entryText(element);
        // A single unreadable element makes the whole array unreadable, not just that entry.
        if (!text)
            return std::nullopt;
        entries.push_back(std::move(*text));
    }
    return entries;
}

std::optional<std::vector<std::string>> readStoredList(const std::string& key)
{
    auto stored = kit::UserDefaults::standard().object(key);
    return stored ? storedEntries(*stored) : std::nullopt;
}

void storeEditedEntry(const std::string& key, size_t entry, const std::string& text, const ScorecardList& shown)
{
    auto& store = kit::UserDefaults::standard();
    auto stored = store.object(key);
    // With nothing stored yet, the whole shown list becomes the stored list.
    if (!stored)
        return store.set(shown, key);
    if (auto entries = storedEntries(*stored))
        return store.set(withEditedEntry(std::move(*entries), entry, text), key);
    // The unreadable value is copied aside before `key` is overwritten, so it survives the edit.
    const std::string aside = unusedKeyBeside(key);
    store.set(*stored, aside);
    kit::console::print("Could not read the stored \"" + key + "\" as a list of texts; it was kept as \"" + aside
                        + "\".");
    store.set(shown, key);
}

ScorecardList screenList(const std::vector<std::string>& stored)
{
    // `min` keeps the end iterator inside the vector: 12 stored entries give the first ten, and 7
    // give seven, padded below with three "0".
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
