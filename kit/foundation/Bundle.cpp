/*
 * Holds one process-wide information dictionary and returns its text values by key, or nothing
 * when a key is missing or holds no text.
 */
#include "kit/foundation/Bundle.h"

namespace kit {

Bundle& Bundle::main()
{
    static Bundle bundle;
    return bundle;
}

std::optional<std::string> Bundle::stringForInfoKey(const std::string& key) const
{
    auto found = info_.find(key);
    if (found == info_.end())
        return std::nullopt;
    if (const std::string* text = found->second.asString())
        return *text;
    return std::nullopt;
}

} // namespace kit
