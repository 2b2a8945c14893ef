#pragma once

#include "kit/foundation/PropertyList.h"

#include <optional>
#include <string>

namespace kit {

// The application's own description, what the phone keeps in the bundle's information property list
// ("CFBundleDisplayName", "CFBundleShortVersionString", ...). The application fills it in before it
// launches; until then, and in a test that empties it, it holds nothing. Main thread only.
class Bundle {
public:
    static Bundle& main();

    const PropertyList::Dictionary& infoDictionary() const { return info_; }
    void setInfoDictionary(PropertyList::Dictionary info) { info_ = std::move(info); }
    // The text under `key`; nothing when the key is missing or holds another type.
    std::optional<std::string> stringForInfoKey(const std::string& key) const;

private:
    PropertyList::Dictionary info_;
};

} // namespace kit
