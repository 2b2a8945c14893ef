#pragma once

#include <compare>

namespace kit {

// A row of a sectioned list: its section, and its place in that section.
struct IndexPath {
    int section = 0;
    int row = 0;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

} // namespace kit
