/*
 * Describes the layouts of four frame tables, two for receiving and two for transmitting, and
 * checks the rows held in them. Each layout function builds its description through Make_File on
 * its first call and returns the same object afterwards. Each check function holds a constant rule
 * set of column indexes, limits and message numbers and passes it, with the first table of the
 * data, to Check_Receive or Check_Transmit, so both protocols share one algorithm per direction.
 * The checks stop at the first broken rule and change no data.
 */
#include "family/nmea_j1939/frame_tables.h"

#include <cstdint>

#include "common/text.h"
#include "family/common/range_check.h"
#include "texts/text_table.h"

namespace kt::family {

namespace {

constexpr int Rows_Per_Table = 250;

// One column in short form. A declaration that names no editor gets a plain text cell.
struct Col_Decl {
    const char* attribute;
    int header;
    int width;
    Editor editor = Editor::Text;
};

// Expands the short column list into a file with one table. The order of `decl` becomes the order
// of the cells in a row, and the Col enums index rows by that same order, so a column moved in one
// must be moved in the other.
File Make_File(const char* name, const char* root, int row_number_header, int key_column,
               const std::vector<Col_Decl>& decl) {
    Table t;
    t.row_count = Rows_Per_Table;
    t.key_column = key_column;
    // The list ends at an empty key cell only: a key of blanks is a row, which
    // the checks refuse, so loading, checking and saving see the same rows.
    t.ends_at_empty_key = true;
    t.row_number_header = row_number_header;
    t.row_number_width = 40;
    for (const Col_Decl& d : decl) {
        Column c;
        c.attribute = d.attribute;
        c.header_text = d.header;
        c.width = d.width;
        c.editor = d.editor;
        if (d.editor == Editor::Pick_List) {
            c.items = {"0", "1"}; // the data page
        }
        c.missing_value = d.editor == Editor::Check_Box ? "N" : "";
        t.columns.push_back(std::move(c));
    }
    File f;
    f.file_name = name;
    f.root = root;
    f.tables.push_back(std::move(t));
    return f;
}

using E = Editor;

// The comparison is exact: a lower-case "y" counts as not ticked.
bool Ticked(const std::string& cell) {
    return cell == "Y";
}

// Both bounds belong to the range.
bool In(std::int64_t v, std::int64_t min, std::int64_t max) {
    return v >= min && v <= max;
}

/// The columns and texts of a receive table. A column of -1: no such rule.
struct Receive_Rules {
    // Both rule sets are filled by position, so a member added or moved here shifts the values in
    // NMEA_Receive_Check and J1939_Receive_Check.
    int dp, pgn, sa, tp, fp, start, nbyte;
    std::int64_t pgn_max;
    // Message numbers; 0 fills the place of a rule that a column of -1 switches off.
    int prefix, t_dp, t_pgn, t_sa, t_tp_start, t_tp_sum, t_fp_start, t_fp_sum, t_total, t_both,
        t_start, t_nbyte, t_sum;
};

// Tests the rows in order and adds up the bytes they take. Within a row the order of the tests
// decides which message appears when several rules are broken.
std::string Check_Receive(const Receive_Rules& k, const Rows& rows) {
    std::int64_t total = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        // Must not be called with a column of -1, which the cast would turn into a huge index;
        // optional columns are therefore compared with 0 first.
        const auto cell = [&](int column) -> const std::string& {
            return row[static_cast<std::size_t>(column)];
        };
        if (cell(k.pgn).empty()) {
            break;
        }
        const auto fail = [&](int text) { return Row_Message(k.prefix, static_cast<int>(r) + 1, text); };
        if (k.dp >= 0 && cell(k.dp).empty()) {
            return fail(k.t_dp);
        }
        if (!In(Cell_Int(cell(k.pgn)), 0, k.pgn_max)) {
            return fail(k.t_pgn);
        }
        if (!In(Cell_Int(cell(k.sa)), 0, 239)) {
            return fail(k.t_sa);
        }
        // A plain row that selects no bytes takes one whole frame of 8.
        std::int64_t bytes = 8;
        const std::int64_t start = Cell_Int(cell(k.start));
        const std::int64_t nbyte = Cell_Int(cell(k.nbyte));
        const bool tp = Ticked(cell(k.tp));
        const bool fp = k.fp >= 0 && Ticked(cell(k.fp));
        if (tp || fp) {
            // Transport Protocol wins over Fast Packet.
            const std::int64_t limit = tp ? 1785 : 223;
            if (!In(start, 0, limit)) {
                return fail(tp ? k.t_tp_start : k.t_fp_start);
            }
            // The count replaces the 8 of a plain frame. With Transport Protocol, start 1780 and
            // count 5 give 1785 and pass, count 6 fails. A negative count needs its own test,
            // since it would pass the sum and lower the total.
            bytes = nbyte;
            if (nbyte < 0 || start + nbyte > limit) {
                return fail(tp ? k.t_tp_sum : k.t_fp_sum);
            }
        } else {
            // Here a cell of blanks counts as not filled in. Start and count belong together: both
            // or neither.
            const bool no_start = Trim_View(cell(k.start)).empty();
            const bool no_nbyte = Trim_View(cell(k.nbyte)).empty();
            if (no_start != no_nbyte) {
                return fail(k.t_both);
            }
            if (!no_start) {
                if (!In(start, 1, 8)) {
                    return fail(k.t_start);
                }
                if (!In(nbyte, 1, 8)) {
                    return fail(k.t_nbyte);
                }
                if (start + nbyte > 8) {
                    return fail(k.t_sum);
                }
                // The selected bytes and the whole frame.
                bytes = nbyte + 8;
            }
        }
        // A plain row with 2 selected bytes adds 2 + 8 = 10. At 8 bytes each, 180 rows without a
        // selection reach 1440 exactly and pass; one more is refused.
        total += bytes;
        if (total > Frame_Byte_Budget) {
            return Txt(k.t_total) + std::to_string(Frame_Byte_Budget);
        }
    }
    return {};
}

/// The columns and texts of a transmit table.
struct Transmit_Rules {
    // Filled by position as well, so its order must match the lists in both transmit checks.
    int priority, dp, pgn, sa, nbyte, on_timer, send_timer;
    std::int64_t pgn_max, sa_max, nbyte_min;
    int prefix, t_priority, t_dp, t_pgn, t_sa, t_nbyte, t_total, t_send_timer;
};

// Same walk as Check_Receive, but a row takes exactly its byte count. FP, On_Request and
// On_Data_Change have no rule here.
std::string Check_Transmit(const Transmit_Rules& k, const Rows& rows) {
    std::int64_t total = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const auto cell = [&](int column) -> const std::string& {
            return row[static_cast<std::size_t>(column)];
        };
        if (cell(k.pgn).empty()) {
            break;
        }
        // The suffix may view a temporary string, which lives until the return statement that
        // calls this has finished.
        const auto fail = [&](int text, std::string_view suffix = {}) {
            return Row_Message(k.prefix, static_cast<int>(r) + 1, text, suffix);
        };
        if (!In(Cell_Int(cell(k.priority)), 0, 7)) {
            return fail(k.t_priority);
        }
        if (k.dp >= 0 && cell(k.dp).empty()) {
            return fail(k.t_dp);
        }
        if (!In(Cell_Int(cell(k.pgn)), 0, k.pgn_max)) {
            return fail(k.t_pgn);
        }
        if (!In(Cell_Int(cell(k.sa)), 0, k.sa_max)) {
            return fail(k.t_sa);
        }
        const std::int64_t nbyte = Cell_Int(cell(k.nbyte));
        // One row may use the whole budget; after that only rows with a count of 0 still fit,
        // where the minimum allows them.
        if (!In(nbyte, k.nbyte_min, Frame_Byte_Budget)) {
            return fail(k.t_nbyte, std::to_string(Frame_Byte_Budget));
        }
        total += nbyte;
        if (total > Frame_Byte_Budget) {
            return Txt(k.t_total) + std::to_string(Frame_Byte_Budget);
        }
        // The interval matters only when the timer is ticked; otherwise its cell may hold
        // anything.
        if (Ticked(cell(k.on_timer)) && !In(Cell_Int(cell(k.send_timer)), 1, 65535)) {
            return fail(k.t_send_timer);
        }
    }
    return {};
}

} // namespace

const File& NMEA_Receive_File() {
    static const File file = Make_File(
        "NMEA_2000_Receive.xml", "Receive_NMEA_2000", 1706, NMEA_Receive_Col::PGN,
        {{"PGN", 1707, 75}, {"SA", 1708, 95}, {"TP", 1709, 110, E::Check_Box},
         {"FP", 1710, 80, E::Check_Box}, {"TP_Start", 1711, 70}, {"TP_NByte", 1712, 70},
         {"Delete", 1713, 80, E::Check_Box}, {"Mnemonic", 1714, 170}});
    return file;
}

const File& J1939_Receive_File() {
    static const File file = Make_File(
        "J1939_Receive.xml", "Receive_J1939", 1906, J1939_Receive_Col::PGN,
        {{"DP", 1907, 70, E::Pick_List}, {"PGN", 1908, 75}, {"SA", 1909, 95},
         {"TP", 1910, 110, E::Check_Box}, {"TP_Start", 1911, 70}, {"TP_NByte", 1912, 70},
         {"Delete", 1913, 80, E::Check_Box}, {"Mnemonic", 1914, 170}});
    return file;
}

const File& NMEA_Transmit_File() {
    static const File file = Make_File(
        "NMEA_2000_Transmit.xml", "Transmit_NMEA_2000", 1806, NMEA_Transmit_Col::Priority,
        {{"Priority", 1807, 55}, {"PGN", 1808, 70}, {"SA", 1809, 95},
         {"FP", 1811, 75, E::Check_Box}, {"TP_NByte", 1812, 65},
         {"On_Request", 1810, 60, E::Check_Box}, {"On_Data_Change", 1813, 80, E::Check_Box},
         {"On_Timer", 1826, 60, E::Check_Box}, {"SendTimer", 1814, 70}, {"Mnemonic", 1815, 112}});
    return file;
}

const File& J1939_Transmit_File() {
    // The lambda lets the row hook be set before the object becomes const.
    static const File file = [] {
        File f = Make_File(
            "J1939_Transmit.xml", "Transmit_J1939", 2006, J1939_Transmit_Col::Priority,
            {{"Priority", 2007, 55}, {"DP", 2008, 70, E::Pick_List}, {"PGN", 2009, 70},
             {"SA", 2010, 95}, {"TP_NByte", 2012, 65}, {"On_Request", 2013, 60, E::Check_Box},
             {"On_Data_Change", 2011, 80, E::Check_Box}, {"On_Timer", 2025, 60, E::Check_Box},
             {"SendTimer", 2014, 70}, {"Mnemonic", 2015, 112}});
        // A row without its byte count, or with an empty one, sends a whole frame.
        f.complete_row = [](int, Row& row, const std::vector<bool>&) {
            std::string& n = row[J1939_Transmit_Col::TP_NByte];
            if (n.empty()) {
                n = "8";
            }
        };
        return f;
    }();
    return file;
}

std::string NMEA_Receive_Check(const File_Data& data) {
    using C = NMEA_Receive_Col;
    // Without a DP column the PGN itself may go up to 0x1FFFF, one bit more than in the J1939
    // tables, which keep the data page in a separate cell.
    static constexpr Receive_Rules rules{
        -1, C::PGN, C::SA, C::TP, C::FP, C::TP_Start, C::TP_NByte, 0x1FFFF,
        1715, 0, 1716, 1717, 1718, 1719, 1720, 1721, 1722, 1724, 1725, 1726, 1727};
    return Check_Receive(rules, data.tables[0]);
}

std::string J1939_Receive_Check(const File_Data& data) {
    using C = J1939_Receive_Col;
    // There is no Fast Packet column, so its index is -1 and its two texts are 0.
    static constexpr Receive_Rules rules{
        C::DP, C::PGN, C::SA, C::TP, -1, C::TP_Start, C::TP_NByte, 0xFFFF,
        1915, 1916, 1917, 1918, 1919, 1920, 0, 0, 1921, 1923, 1924, 1925, 1926};
    return Check_Receive(rules, data.tables[0]);
}

std::string NMEA_Transmit_Check(const File_Data& data) {
    using C = NMEA_Transmit_Col;
    // A count of 0 is accepted here, and the source address ends at 239.
    static constexpr Transmit_Rules rules{
        C::Priority, -1, C::PGN, C::SA, C::TP_NByte, C::On_Timer, C::SendTimer, 0x1FFFF, 239, 0,
        1816, 1817, 0, 1818, 1819, 1820, 1822, 1824};
    return Check_Transmit(rules, data.tables[0]);
}

std::string J1939_Transmit_Check(const File_Data& data) {
    using C = J1939_Transmit_Col;
    // Unlike the NMEA table, this one needs at least 1 byte and takes source addresses up to 255.
    static constexpr Transmit_Rules rules{
        C::Priority, C::DP, C::PGN, C::SA, C::TP_NByte, C::On_Timer, C::SendTimer, 0xFFFF, 255, 1,
        2016, 2017, 2018, 2019, 2020, 2021, 2022, 2023};
    return Check_Transmit(rules, data.tables[0]);
}

} // namespace kt::family
