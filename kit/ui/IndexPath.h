#pragma once

#include <compare>

namespace kit {

// A place in a sectioned list: its section, and its index in that section, which a table calls its row
// and a collection view its item (one number under two names, as on the platform).
struct IndexPath {
    int section = 0;
    union {
        int row = 0;
        int item;
    };

    static IndexPath forItem(int item) { return {0, item}; }
    friend bool operator==(const IndexPath& a, const IndexPath& b) { return a.section == b.section && a.row == b.row; }
    friend std::strong_ordering operator<=>(const IndexPath& a, const IndexPath& b)
    {
        if (auto order = a.section <=> b.section; order != 0)
            return order;
        return a.row <=> b.row;
    }
};

} // namespace kit
