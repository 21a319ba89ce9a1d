#pragma once
// Row checks that are integer ranges only, written as a list of rules per table.

#include <span>
#include <string>

#include "family/common/table_file.h"

namespace kt::family {

/// One rule: the cell, read with the lenient integer conversion (a text that is
/// not an integer counts as -1), must lie in min..max.
struct Range_Rule {
    int column;
    int min;
    int max;
    int text;                  // text-table index of the rule's text
    bool append_max = false;   // the message ends with max in decimal
    int needs_count = 0;       // checked only when the row's count is at least this
    bool one_two_four = false; // instead of the range: 1, 2 or 4
};

/// The integer of a cell as the checks read it: -1 when it is not an integer.
int Cell_Int(std::string_view text);

/// Checks the first `rows` rows, each rule by rule in the given order; the first
/// failing rule gives Row_Message(prefix, row, rule text). The row's count, used
/// by `needs_count`, is the integer of `count_column` (checked by an earlier
/// rule). Empty when every row passes.
std::string Check_Ranges(const Rows& table, int rows, std::span<const Range_Rule> rules, int prefix,
                         int count_column = -1);

} // namespace kt::family
