/*
 * Describes the three CANopen files, two tables each, and checks their contents against
 * compile-time lists of range rules. The description functions assemble columns from parallel
 * lists of attribute names and widths. The check functions pass a description and two rule lists
 * to Check_Both, which goes through the first table before the second. Rules address cells by
 * column index, so a change to an attribute list has to be matched in the column structs of the
 * header and in the rules.
 */
#include "family/canopen/canopen_tables.h"

#include <array>

#include "family/common/range_check.h"

namespace kt::family {

namespace {

// Last of the 1440 data area positions, equal to MAX_Byte - 1 of the CAN frame tables.
constexpr int Data_Area_Last = 1439;

/// A table of text columns (`check_box` names the one check-box column, if any):
/// attributes in order, headers from `first_header` on (the row-number column
/// first), widths in column order with the row-number column first.
Table Make_Table(const char* element, int rows, int first_header,
                 const std::vector<const char*>& attributes, const std::vector<int>& widths,
                 const char* check_box = nullptr) {
    // `widths` must hold one entry more than `attributes`, since widths[0] belongs to the row
    // numbers and column c takes widths[c + 1]. Header texts run without a gap: for the SDO
    // server's read table 1208 heads the row numbers, 1209 Index and 1216 Mnemonic, so the write
    // table starts at 1217.
    Table t;
    t.element = element;
    t.row_count = rows;
    t.key_column = 0;
    t.row_number_header = first_header;
    t.row_number_width = widths[0];
    for (std::size_t c = 0; c < attributes.size(); ++c) {
        Column col;
        col.attribute = attributes[c];
        col.header_text = first_header + 1 + static_cast<int>(c);
        col.width = widths[c + 1];
        if (check_box && col.attribute == check_box) {
            col.editor = Editor::Check_Box;
        }
        t.columns.push_back(std::move(col));
    }
    return t;
}

// The order of the tables is fixed: Check_Both pairs index 0 with the first rule list and index 1
// with the second.
File Make_File(const char* name, const char* root, Table first, Table second) {
    File f;
    f.file_name = name;
    f.root = root;
    f.tables.push_back(std::move(first));
    f.tables.push_back(std::move(second));
    return f;
}

// ---- Checks ------------------------------------------------------------------

/// SDO server: Index 0x2000..0x5FFF, SubIndex, N Byte 1, 2 or 4, Address Byte1
/// always, Byte2 for 2 or 4 bytes, Bytes 3 and 4 for 4 bytes.
constexpr std::array<Range_Rule, 7> SDO_Server_Rules(int t) {
    using C = SDO_Server_Col;
    // Each rule takes the next text number from t on. With t = 1228 the seven rules use 1228 to
    // 1234, and the write table follows at 1235.
    return {{
        {C::Index, 0x2000, 0x5FFF, t},
        {C::SubIndex, 0, 255, t + 1},
        {C::NByte, 0, 0, t + 2, false, 0, true},
        {C::Address_B1, 0, Data_Area_Last, t + 3, true},
        {C::Address_B2, 0, Data_Area_Last, t + 4, true, 2},
        {C::Address_B3, 0, Data_Area_Last, t + 5, true, 4},
        {C::Address_B4, 0, Data_Area_Last, t + 6, true, 4},
    }};
}

/// SDO client: Device ID, Index 0x1000..0xFFFF, SubIndex, N Byte, Poll Time, then
/// the addresses as for the server.
constexpr std::array<Range_Rule, 9> SDO_Client_Rules(int t, bool write) {
    using C = SDO_Client_Col;
    return {{
        {C::Device_ID, 1, 127, t},
        {C::Index, 0x1000, 0xFFFF, t + 1},
        {C::SubIndex, 0, 255, t + 2},
        {C::NByte, 0, 0, t + 3, false, 0, true},
        {C::Poll_Time, 1, 100000000, t + 4},
        {C::Address(write, 1), 0, Data_Area_Last, t + 5, true},
        {C::Address(write, 2), 0, Data_Area_Last, t + 6, true, 2},
        {C::Address(write, 3), 0, Data_Area_Last, t + 7, true, 4},
        {C::Address(write, 4), 0, Data_Area_Last, t + 8, true, 4},
    }};
}

/// PDO: COB-ID 0..0x7FF, Dimension 1..8, Add Bk for k up to the Dimension, then
/// TimeOut 0..65535 (receive) or Send Time 1..100000000 (transmit).
constexpr std::array<Range_Rule, 11> PDO_Rules(int t, bool transmit) {
    using C = PDO_Col;
    // Eleven slots: two leading rules here, eight addresses from the loop and the timing rule
    // last. Slots 2 to 10 are empty until filled below.
    std::array<Range_Rule, 11> rules{{
        {C::COB_ID, 0, 0x7FF, t},
        {C::Dimension, 1, 8, t + 1},
    }};
    for (int k = 1; k <= 8; ++k) {
        // Address k goes to slot k + 1, so k = 1 fills slot 2 and k = 8 slot 9. Its text is t + 1
        // + k, which for the receive table (t = 1437) gives 1439 to 1446.
        rules[static_cast<std::size_t>(k + 1)] =
            Range_Rule{C::Address(k), 0, Data_Area_Last, t + 1 + k, true, k};
    }
    // TimeOut and Send_Time are both column 10, so the flag selects the limits rather than the
    // cell: 0 is accepted as a timeout but not as a send time.
    rules[10] = transmit ? Range_Rule{C::Send_Time, 1, 100000000, t + 10}
                         : Range_Rule{C::TimeOut, 0, 65535, t + 10};
    return rules;
}

constexpr auto SDO_Server_Read_Rules = SDO_Server_Rules(1228);
constexpr auto SDO_Server_Write_Rules = SDO_Server_Rules(1235);
constexpr auto SDO_Client_Read_Rules = SDO_Client_Rules(1333, false);
constexpr auto SDO_Client_Write_Rules = SDO_Client_Rules(1342, true);
constexpr auto PDO_Receive_Rules = PDO_Rules(1437, false);
constexpr auto PDO_Transmit_Rules = PDO_Rules(1448, true);

// One count column serves both tables, so it must have the same index in each. This holds for the
// SDO client as well, because On_Change comes after NByte and shifts only the columns behind
// Poll_Time.
std::string Check_Both(const File& file, const File_Data& data, std::span<const Range_Rule> first,
                       std::span<const Range_Rule> second, int prefix, int count_column) {
    for (int t = 0; t < 2; ++t) {
        const Rows& rows = data.tables[static_cast<std::size_t>(t)];
        // The content is measured separately for each table, as one may be filled further than the
        // other.
        const int content = Content_Rows(file.tables[static_cast<std::size_t>(t)], rows);
        std::string m = Check_Ranges(rows, content, t == 0 ? first : second, prefix, count_column);
        if (!m.empty()) {
            return m;
        }
    }
    return {};
}

} // namespace

const File& SDO_Server_File() {
    static const File file = [] {
        // Read and write tables have the same columns, so both are built from one pair of lists.
        const std::vector<const char*> a{"Index",      "SubIndex",   "NByte",      "Address_B1",
                                         "Address_B2", "Address_B3", "Address_B4", "Mnemonic"};
        const std::vector<int> w{40, 65, 61, 45, 90, 90, 90, 90, 155};
        return Make_File("CANopen_SDO_Server.xml", "BACnet_Master_to_CANopen_SDO_Server",
                         Make_Table("SDO_Read", 500, 1208, a, w),
                         Make_Table("SDO_Write", 500, 1217, a, w));
    }();
    return file;
}

const File& SDO_Client_File() {
    // On_Change takes index 5 in the write table and moves the addresses from 5..8 to 6..9, the
    // shift that SDO_Client_Col::Address adds for `write`.
    static const File file = [] {
        return Make_File(
            "CANopen_SDO_Client.xml", "BACnet_Master_to_CANopen_SDO_Client",
            Make_Table("SDO_Read", 256, 1308,
                       {"Device_ID", "Index", "SubIndex", "NByte", "Poll_Time", "Address_B1",
                        "Address_B2", "Address_B3", "Address_B4", "Mnemonic"},
                       {40, 60, 50, 60, 45, 60, 70, 70, 70, 70, 170}),
            Make_Table("SDO_Write", 256, 1319,
                       {"Device_ID", "Index", "SubIndex", "NByte", "Poll_Time", "On_Change",
                        "Address_B1", "Address_B2", "Address_B3", "Address_B4", "Mnemonic"},
                       {40, 60, 50, 60, 45, 60, 70, 70, 70, 70, 70, 100}, "On_Change"));
    }();
    return file;
}

const File& PDO_Access_File() {
    static const File file = [] {
        // The attribute is spelled "COB-ID" here but "COBID" in the CAN frame files; the names are
        // those of the XML, so they cannot be unified without changing the file format.
        std::vector<const char*> receive{"COB-ID", "Dimension"};
        for (const char* a : {"Address_B1", "Address_B2", "Address_B3", "Address_B4",
                              "Address_B5", "Address_B6", "Address_B7", "Address_B8"}) {
            receive.push_back(a);
        }
        // Copied while the list holds only the ten shared columns; appending the receive columns
        // first would put them into the transmit table too.
        std::vector<const char*> transmit = receive;
        receive.insert(receive.end(), {"TimeOut", "Mnemonic"});
        transmit.insert(transmit.end(), {"Send_Time", "On_Change", "Mnemonic"});
        std::vector<int> receive_w{40, 55, 65};
        receive_w.insert(receive_w.end(), 8, 45);
        // At this point there are eleven widths, one for the row numbers and ten for the shared
        // columns. The tails bring them to 13 and 14, for 12 and 13 attributes.
        std::vector<int> transmit_w = receive_w;
        receive_w.insert(receive_w.end(), {60, 185});
        transmit_w.insert(transmit_w.end(), {70, 70, 105});
        return Make_File("CANopen_PDO_Access.xml", "BACnet_Master_to_CANopen_PDO_Access",
                         Make_Table("Receive_PDO", 30, 1408, receive, receive_w),
                         Make_Table("Transmit_PDO", 30, 1421, transmit, transmit_w, "On_Change"));
    }();
    return file;
}

// The prefix text 1227 stands directly before the rule texts, which start at 1228; the other two
// files are numbered the same way.
std::string SDO_Server_Check(const File_Data& data) {
    return Check_Both(SDO_Server_File(), data, SDO_Server_Read_Rules, SDO_Server_Write_Rules, 1227,
                      SDO_Server_Col::NByte);
}

std::string SDO_Client_Check(const File_Data& data) {
    return Check_Both(SDO_Client_File(), data, SDO_Client_Read_Rules, SDO_Client_Write_Rules, 1332,
                      SDO_Client_Col::NByte);
}

std::string PDO_Access_Check(const File_Data& data) {
    return Check_Both(PDO_Access_File(), data, PDO_Receive_Rules, PDO_Transmit_Rules, 1436,
                      PDO_Col::Dimension);
}

} // namespace kt::family
