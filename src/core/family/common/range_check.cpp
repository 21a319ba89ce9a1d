/*
 * Checks table cells against integer rules, row by row and in rule order within a row, and reports
 * the first failure. Cells are read through Cell_Int, so text that is not an integer becomes -1
 * and fails unless the rule's range includes -1.
 */
#include "family/common/range_check.h"

#include "common/convert.h"

namespace kt::family {

int Cell_Int(std::string_view text) {
    return Str_To_Int_Def(text, -1);
}

std::string Check_Ranges(const Rows& table, int rows, std::span<const Range_Rule> rules, int prefix,
                         int count_column) {
    for (int r = 0; r < rows; ++r) {
        const Row& row = table[static_cast<std::size_t>(r)];
        const int count = count_column >= 0 ? Cell_Int(row[static_cast<std::size_t>(count_column)]) : 0;
        for (const Range_Rule& rule : rules) {
            // A count that cannot be read is -1, so the rules that depend on it are skipped for
            // that row.
            if (rule.needs_count > 0 && count < rule.needs_count) {
                continue;
            }
            const int v = Cell_Int(row[static_cast<std::size_t>(rule.column)]);
            const bool ok = rule.one_two_four ? (v == 1 || v == 2 || v == 4)
                                              : (v >= rule.min && v <= rule.max);
            if (!ok) {
                return Row_Message(prefix, r + 1, rule.text,
                                   rule.append_max ? std::to_string(rule.max) : std::string());
            }
        }
    }
    return {};
}

} // namespace kt::family
