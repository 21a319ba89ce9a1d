#pragma once
// Rows of the family's tables for the tests, set by attribute name.

#include <map>
#include <string>

#include "family/common/table_file.h"

namespace kt::family::test {

using Cells = std::map<std::string, std::string>;

/// Row `row` of table `table` gets the given cells (by attribute); the other
/// cells keep what they hold.
inline void Set_Row(const File& file, File_Data& data, int table, int row, const Cells& cells) {
    const Table& t = file.tables[static_cast<std::size_t>(table)];
    Row& r = data.tables[static_cast<std::size_t>(table)][static_cast<std::size_t>(row)];
    for (const auto& [attribute, text] : cells) {
        const int c = t.Column_Index(attribute);
        if (c < 0) {
            throw std::logic_error("no column " + attribute);
        }
        r[static_cast<std::size_t>(c)] = text;
    }
}

/// `base` with the cells of `changes` put over it.
inline Cells With(Cells base, const Cells& changes) {
    for (const auto& [k, v] : changes) {
        base[k] = v;
    }
    return base;
}

} // namespace kt::family::test
