/*
 * Describes the two CAN frame files as tables of columns and checks their enabled rows. The
 * description functions build a File once from shared helpers, so column order, header texts and
 * hints follow one pattern in both. The check functions hand the rows, that same description and a
 * set of text numbers to Check, plus a small function for the timing cell, the part where the
 * windows differ. The order in which columns are pushed has to match the column enums, because the
 * checks read cells by index.
 */
#include "family/can/can_frames.h"

#include <optional>

#include "common/convert.h"
#include "common/text.h"
#include "texts/text_table.h"

#include <functional>

namespace kt::family {

namespace {

Column Col(const char* attribute, int header, int width, int hint, Editor editor = Editor::Text,
           std::vector<std::string> items = {}) {
    Column c;
    c.attribute = attribute;
    c.header_text = header;
    c.width = width;
    c.hint_text = hint;
    c.editor = editor;
    c.items = std::move(items);
    return c;
}

// "None" stands ahead of the numbers as the choice for a byte without a position; Check accepts it
// just as it accepts an empty cell.
std::vector<std::string> Byte_Positions() {
    std::vector<std::string> items{"None"};
    for (std::string& p : Number_Items(0, MAX_Byte - 1)) {
        items.push_back(std::move(p));
    }
    return items;
}

/// Enable, CobID, Type and Dimension lead both tables: `header` is the text of
/// Enable's header, `hint` of its hint.
std::vector<Column> Leading_Columns(int header, int hint) {
    using E = Editor;
    Column enable = Col("Enable", header, 50, hint, E::Check_Box);
    enable.reset_value = "Y";
    return {enable, Col("COBID", header + 1, 90, hint + 1),
            Col("CAN_Type", header + 2, 90, hint + 2, E::Pick_List,
                {CAN_Type_11_Bits, CAN_Type_29_Bits}),
            Col("Dim", header + 3, 70, hint + 3)};
}

/// The eight byte columns and the mnemonic.
void Add_Bytes(std::vector<Column>& cols, int header, const int hints[9], int mnemonic_width) {
    // The list is built once and copied into each of the eight columns, as it is the same for all
    // of them.
    const std::vector<std::string> positions = Byte_Positions();
    for (int k = 0; k < 8; ++k) {
        const std::string name = "Byte" + std::to_string(k + 1);
        cols.push_back(Col(name.c_str(), header + k, 48, hints[k], Editor::Pick_List, positions));
    }
    cols.push_back(Col("Mnemonic", header + 8, mnemonic_width, hints[8]));
}

Table Frames_Table(int n_header, std::vector<Column> columns) {
    Table t;
    t.row_count = CAN_Row_Count;
    t.key_column = 1; // COBID
    t.row_number_header = n_header;
    t.row_number_width = 40;
    t.columns = std::move(columns);
    return t;
}

bool In(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

/// The texts of one window's checks.
struct Rule_Texts {
    int prefix;
    int cobid_11, cobid_29, dimension;
    int byte1;      // Byte1's text; Byte k's is byte_k + k for k = 2..8
    int byte_k;
    int or_none;    // suffix after the largest position
};

/// The checks both windows share; `time` checks the window's own timing cell.
std::string Check(const Rows& rows, const Table& table, const Rule_Texts& tx, int byte1_col,
                  const std::function<std::optional<int>(const Row&)>& time) {
    // Rows past the content count are not looked at, so the unused tail of the 512 rows cannot
    // raise a message.
    const int content = Content_Rows(table, rows);
    for (int r = 0; r < content; ++r) {
        const Row& row = rows[static_cast<std::size_t>(r)];
        // Text that is no integer becomes -1, which lies below the lower bound of each range
        // tested here, so it fails like a number out of range.
        auto num = [&](int c) { return Str_To_Int_Def(row[static_cast<std::size_t>(c)], -1); };
        auto fail = [&](int text, std::string_view suffix = {}) {
            return Row_Message(tx.prefix, r + 1, text, suffix);
        };
        // Rows that are not enabled may hold unfinished values; "y" and " Y " count as enabled
        // too.
        if (Upper_Ascii(Trim_View(row[0])) != "Y") {
            continue;
        }
        const bool std_frame = Trim_View(row[2]) == CAN_Type_11_Bits;
        // 2047 is the largest 11-bit identifier and 0x1FFFFFFF the largest 29-bit one. A type cell
        // with other text than the 11-bit name gets the 29-bit limit.
        if (!In(num(1), 0, std_frame ? 2047 : 0x1FFFFFFF)) {
            return fail(std_frame ? tx.cobid_11 : tx.cobid_29);
        }
        // The dimension has to pass before the byte loop runs, because it is the loop's bound: a
        // value above 8 would read past the byte columns.
        const int dim = num(3);
        if (!In(dim, 1, 8)) {
            return fail(tx.dimension);
        }
        if (const std::optional<int> text = time(row)) {
            return fail(*text);
        }
        // Only the bytes the frame carries are checked. With a dimension of 3, Byte1 to Byte3 are
        // tested and a bad entry in Byte4 goes unreported.
        for (int k = 1; k <= dim; ++k) {
            const std::string_view cell = Trim_View(row[static_cast<std::size_t>(byte1_col + k - 1)]);
            if (cell.empty() || cell == "None") {
                continue;
            }
            if (!In(Str_To_Int_Def(cell, -1), 0, MAX_Byte - 1)) {
                // The suffix completes the message with the largest position, 1439, and the "or
                // None" text. For Byte3 of a transmit frame the text number is 1152 + 3 = 1155.
                return fail(k == 1 ? tx.byte1 : tx.byte_k + k,
                            std::to_string(MAX_Byte - 1) + Txt(tx.or_none));
            }
        }
    }
    return {};
}

} // namespace

const File& CAN_Receive_File() {
    // Built on the first call and shared afterwards, so the returned reference stays valid for
    // callers that keep it.
    static const File file = [] {
        File f;
        f.file_name = "CAN_Receive_Frames.xml";
        f.root = "Receive_Frames";
        std::vector<Column> cols = Leading_Columns(1009, 1029);
        // Pushed right after the four leading columns, this gets index 4, which is
        // CAN_Receive_Col::TimeOut; the bytes then start at 5.
        cols.push_back(Col("TimeOut", 1013, 75, 1034));
        const int hints[9] = {1035, 1036, 1037, 1038, 1039, 1040, 1041, 1042, 1043};
        Add_Bytes(cols, 1014, hints, 185);
        f.tables.push_back(Frames_Table(1008, std::move(cols)));
        return f;
    }();
    return file;
}

const File& CAN_Transmit_File() {
    static const File file = [] {
        File f;
        f.file_name = "CAN_Send_Frames.xml";
        f.root = "Transmit_Frames";
        std::vector<Column> cols = Leading_Columns(1109, 1131);
        Column on_change = Col("OnChange", 1113, 75, 1135, Editor::Check_Box);
        on_change.missing_value = "Y";
        Column on_timer = Col("OnTimer", 1114, 65, 1136, Editor::Check_Box);
        on_timer.missing_value = "N";
        cols.push_back(on_change);
        cols.push_back(on_timer);
        cols.push_back(Col("Time", 1115, 70, 1137));
        const int hints[9] = {1138, 1139, 1140, 1141, 1142, 1143, 1144, 1145, 1146};
        Add_Bytes(cols, 1116, hints, 140);
        f.tables.push_back(Frames_Table(1108, std::move(cols)));
        f.complete_row = [](int, Row& row, const std::vector<bool>& present) {
            // The value depends on another cell of the same row, which a fixed missing_value
            // cannot express. A Time present in the file is left alone, even when empty.
            if (!present[CAN_Transmit_Col::Time]) {
                row[CAN_Transmit_Col::Time] = row[CAN_Transmit_Col::OnTimer] == "Y" ? "0" : "";
            }
        };
        return f;
    }();
    return file;
}

std::string CAN_Receive_Check(const File_Data& data) {
    // The numbers fill Rule_Texts in field order. 1048 is left out because the timing function
    // below returns it; Byte2 to Byte8 come out as 1051 to 1057.
    const Rule_Texts tx{1044, 1045, 1046, 1047, 1049, 1049, 1050};
    return Check(data.tables[0], CAN_Receive_File().tables[0], tx, CAN_Receive_Col::Byte1,
                 [](const Row& row) -> std::optional<int> {
                     if (!In(Str_To_Int_Def(row[CAN_Receive_Col::TimeOut], -1), 0, 100000000)) {
                         return 1048;
                     }
                     return std::nullopt;
                 });
}

std::string CAN_Transmit_Check(const File_Data& data) {
    // Byte1 has text 1152, Byte2..Byte8 texts 1154..1160 (1153 is " or None").
    const Rule_Texts tx{1147, 1148, 1149, 1150, 1152, 1152, 1153};
    return Check(data.tables[0], CAN_Transmit_File().tables[0], tx, CAN_Transmit_Col::Byte1,
                 [](const Row& row) -> std::optional<int> {
                     // Time matters only when the timer is on, so a frame sent on change alone may
                     // leave it empty.
                     if (Upper_Ascii(Trim_View(row[CAN_Transmit_Col::OnTimer])) == "Y" &&
                         !In(Str_To_Int_Def(row[CAN_Transmit_Col::Time], -1), 0, 100000000)) {
                         return 1151;
                     }
                     return std::nullopt;
                 });
}

} // namespace kt::family
