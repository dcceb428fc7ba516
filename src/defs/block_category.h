// A block-menu category of materials or components, and the one way both
// lists are built from their tables.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct BlockCategory {
    std::string name;
    std::vector<uint16_t> members;  // row indexes, sorted by display name
    bool expanded = false;          // shown open in the block menu; starts closed
};

// Category 0 is "debug", 1 is "Common", then every row's first category in
// order of first use. Rows 1 to end - 1 are looked at: firstCategory(row)
// names a row's first category, belongs(row, name) says whether the row is
// listed under name, displayName(row) orders the members.
template <typename FirstCategory, typename Belongs, typename DisplayName>
std::vector<BlockCategory> BuildBlockCategories(size_t end, FirstCategory firstCategory, Belongs belongs,
                                                DisplayName displayName) {
    std::vector<BlockCategory> categories{{"debug", {}}, {"Common", {}}};
    for (size_t row = 1; row < end; ++row) {
        const char* first = firstCategory(row);
        // A nameless category would be an empty, unclickable menu header.
        if (first[0] == '\0') continue;
        const bool known = std::any_of(categories.begin(), categories.end(),
                                       [first](const BlockCategory& c) { return c.name == first; });
        if (!known) categories.push_back({first, {}});
    }
    for (BlockCategory& category : categories) {
        for (size_t row = 1; row < end; ++row) {
            if (belongs(row, category.name)) category.members.push_back(static_cast<uint16_t>(row));
        }
        std::stable_sort(category.members.begin(), category.members.end(), [&displayName](uint16_t a, uint16_t b) {
            return std::strcmp(displayName(a), displayName(b)) < 0;
        });
    }
    return categories;
}
