/*
 * Declares the access files of the Modbus master and the Modbus TCP master and checks their rows.
 * Both files have a read and a write table made from one set of common columns; the TCP tables put
 * the server's address and port in front. One routine checks all four tables: it finds cells by
 * column name, and a set of message numbers and a set of limits tell it what differs. The read
 * table is checked first, and the first fault ends the check.
 */
#include "family/modbus_master/modbus_master.h"

#include <optional>

#include "common/convert.h"
#include "common/parsers.h"
#include "common/text.h"

namespace kt::family {

namespace {

constexpr int Data_Area_Bytes = 1440;

Column Col(const char* attribute, int header, int width, Editor editor = Editor::Text,
           std::vector<std::string> items = {}) {
    Column c;
    c.attribute = attribute;
    c.header_text = header;
    c.width = width;
    c.editor = editor;
    c.items = std::move(items);
    c.if_missing = If_Missing::Stop;
    return c;
}

std::vector<std::string> Read_Types() {
    return {"Coil Status", "Input Status", "Holding Register", "Input Register"};
}
std::vector<std::string> Write_Types() {
    return {"Coil Status", "Holding Register"};
}

/// The columns after the address columns, from the header text of Slave ID on;
/// `widths` in column order (without N), `write` adds On Change.
std::vector<Column> Common_Columns(int first_header, const std::vector<int>& widths, bool write) {
    std::vector<Column> cols;
    // Header texts are numbered consecutively, so the extra OnChange column moves every later
    // header and width up by one. The width list needs 9 entries for a read table and 10 for a
    // write table; the indexing does not check this.
    int h = first_header;
    std::size_t w = 0;
    cols.push_back(Col("Slave_ID", h++, widths[w++]));
    cols.push_back(Col("Type", h++, widths[w++], Editor::Pick_List,
                       write ? Write_Types() : Read_Types()));
    cols.push_back(Col("Address", h++, widths[w++]));
    cols.push_back(Col("NPoint", h++, widths[w++]));
    cols.push_back(Col("PollTime", h++, widths[w++]));
    if (write) {
        cols.push_back(Col("OnChange", h++, widths[w++], Editor::Check_Box));
    }
    cols.push_back(Col("MaxError", h++, widths[w++]));
    cols.push_back(Col("Position", h++, widths[w++], Editor::Pick_List,
                       Number_Items(0, Data_Area_Bytes - 1)));
    cols.push_back(Col("Bit", h++, widths[w++], Editor::Pick_List, Number_Items(0, 7)));
    cols.push_back(Col("Mnemonic", h++, widths[w++]));
    return cols;
}

Table Modbus_Table(const char* element, int n_header, std::vector<Column> columns) {
    Table t;
    t.element = element;
    t.row_count = Modbus_Master_Row_Count;
    // The first column is the key: Slave_ID in the plain tables, IP_Address in the TCP tables. A
    // row with this cell blank marks the end of the used rows.
    t.key_column = 0;
    t.row_number_header = n_header;
    t.row_number_width = 40;
    t.columns = std::move(columns);
    return t;
}

/// Prepends the server's address and port to the common columns.
std::vector<Column> With_Address(int ip_header, const std::vector<int>& widths, bool write) {
    std::vector<Column> cols;
    cols.push_back(Col("IP_Address", ip_header, widths[0]));
    cols.push_back(Col("Port", ip_header + 1, widths[1]));
    // The first two widths belong to address and port, and the rest go on to the common columns. A
    // TCP read table therefore needs 11 widths and a write table 12.
    const std::vector<Column> rest =
        Common_Columns(ip_header + 2, std::vector<int>(widths.begin() + 2, widths.end()), write);
    cols.insert(cols.end(), rest.begin(), rest.end());
    return cols;
}

// ---- Validation ---------------------------------------------------------------

/// The texts of one table's rules; Position is checked only when its text is
/// given, and IP address and port only in the TCP tables.
struct Rule_Texts {
    int prefix;
    int ip = -1;
    int port = -1;
    int slave_id;
    int type;
    int address;
    int npoint;
    int poll_time;
    int max_error;
    int position = -1;
    int bit;
    int footprint;
};

// What separates reading from writing in the checks. The point limits apply to one row, which
// stands for one request.
struct Limits {
    bool write;
    int poll_min;
    int bit_max;      // most points of a bit type
    int register_max; // most points of a register type
};

// The most points that the Modbus protocol allows in one read request: 2000 bits or 125 registers.
// The poll time has to be at least 1.
constexpr Limits Read_Limits{false, 1, 2000, 125};
// Write requests hold fewer points, 1968 bits or 123 registers, and here a poll time of 0 is
// accepted.
constexpr Limits Write_Limits{true, 0, 1968, 123};

bool In(long long v, long long lo, long long hi) {
    return v >= lo && v <= hi;
}

/// The first message of one table, or nothing.
std::optional<std::string> Check_Table(const Table& table, const Rows& rows, const Rule_Texts& tx,
                                       const Limits& lim) {
    // Looking columns up by name lets one routine serve tables whose columns sit at different
    // indexes: Slave_ID is column 0 in the plain tables and 2 in the TCP tables.
    const int c_ip = table.Column_Index("IP_Address");
    const int c_port = table.Column_Index("Port");
    const int c_slave = table.Column_Index("Slave_ID");
    const int c_type = table.Column_Index("Type");
    const int c_address = table.Column_Index("Address");
    const int c_npoint = table.Column_Index("NPoint");
    const int c_poll = table.Column_Index("PollTime");
    const int c_maxerr = table.Column_Index("MaxError");
    const int c_position = table.Column_Index("Position");
    const int c_bit = table.Column_Index("Bit");

    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        auto cell = [&](int c) -> const std::string& { return row[static_cast<std::size_t>(c)]; };
        // Text that is not an integer becomes -1 and so fails every range below that starts at 0
        // or 1. The wider type keeps the footprint sums in 64 bits.
        auto num = [&](int c) { return static_cast<long long>(Str_To_Int_Def(cell(c), -1)); };
        const int n = static_cast<int>(r) + 1;
        auto fail = [&](int text, std::string_view suffix = {}) {
            return Row_Message(tx.prefix, n, text, suffix);
        };

        // The first row with a blank key ends the table without a message, so rows below a gap are
        // not checked.
        if (Trim_View(cell(table.key_column)).empty()) {
            return std::nullopt;
        }
        // The plain tables have no address columns and leave tx.ip at -1. This guard keeps their
        // cells from being read with an index that names no column.
        if (tx.ip >= 0) {
            Ip_Bytes ip{};
            // A true result means that the text is not an IP address; the bytes themselves are not
            // used.
            if (Split_IP(cell(c_ip), ip)) {
                return fail(tx.ip);
            }
            if (!In(num(c_port), 0, 65535)) {
                return fail(tx.port);
            }
        }
        if (!In(num(c_slave), 1, 247)) {
            return fail(tx.slave_id);
        }
        if (cell(c_type).empty()) {
            return fail(tx.type);
        }
        const std::string type = Upper_Ascii(Trim_View(cell(c_type)));
        // Case and outer blanks do not matter. Input Status counts as a bit type only when
        // reading, since the write table does not offer it; every other text is treated as a
        // register type.
        const bool bit_type =
            type == "COIL STATUS" || (!lim.write && type == "INPUT STATUS");
        if (!In(num(c_address), 0, 65535)) {
            return fail(tx.address);
        }
        // The limit depends on the type, so the type has to be settled first: 200 points pass for
        // Coil Status but not for Holding Register. The limit is also put into the message.
        const int max_points = bit_type ? lim.bit_max : lim.register_max;
        if (!In(num(c_npoint), 1, max_points)) {
            return fail(tx.npoint, std::to_string(max_points));
        }
        if (!In(num(c_poll), lim.poll_min, 100000000)) {
            return fail(tx.poll_time);
        }
        if (!In(num(c_maxerr), 0, 100000000)) {
            return fail(tx.max_error);
        }
        if (tx.position >= 0 && !In(num(c_position), 0, Data_Area_Bytes - 1)) {
            return fail(tx.position, std::to_string(Data_Area_Bytes - 1));
        }
        // Register rows may leave Bit empty, because their footprint ignores it. For bit types an
        // empty cell would enter the sum below as -1.
        if (bit_type && cell(c_bit).empty()) {
            return fail(tx.bit);
        }
        // Comes last because it builds on cells tested above. 125 registers from position 1190 end
        // on byte 1439 and pass; from 1191 they end on 1440 and are refused.
        if (Modbus_Last_Byte(bit_type, num(c_position), num(c_npoint), num(c_bit)) >=
            Data_Area_Bytes) {
            return fail(tx.footprint);
        }
    }
    return std::nullopt;
}

std::string Check_Both(const File& file, const File_Data& data, const Rule_Texts& read,
                       const Rule_Texts& write) {
    // Declaration and data are paired by index, 0 for reading and 1 for writing, so both must keep
    // that order.
    if (auto m = Check_Table(file.tables[0], data.tables[0], read, Read_Limits)) {
        return *m;
    }
    if (auto m = Check_Table(file.tables[1], data.tables[1], write, Write_Limits)) {
        return *m;
    }
    return {};
}

} // namespace

// Gives the index of the last byte touched, not the byte after it, so a caller compares it with
// the area size by >=.
long long Modbus_Last_Byte(bool bit_type, long long position, long long npoint,
                           long long start_bit) {
    if (bit_type) {
        // The start bit moves the end: 10 points from bit 7 at position 10 give 10 + (10 + 7 - 1)
        // / 8 = 12, one byte more than the same points from bit 0.
        return position + (npoint + start_bit - 1) / 8;
    }
    // Each register takes two bytes, so a single one at position 1438 ends on 1439.
    return position + 2 * npoint - 1;
}

const File& Modbus_Master_File() {
    static const File file = [] {
        File f;
        f.file_name = "Modbus_Master_Access.xml";
        f.root = "BACnet_Master_to_Modbus_Master";
        // The read table's headers run from 809 to 817 and the write table starts at 818, so
        // another column here would collide with the next table's texts.
        f.tables.push_back(Modbus_Table(
            "Modbus_Read", 808,
            Common_Columns(809, {55, 115, 64, 50, 60, 61, 55, 55, 171}, false)));
        f.tables.push_back(Modbus_Table(
            "Modbus_Write", 818,
            Common_Columns(819, {55, 115, 64, 50, 60, 66, 61, 55, 55, 105}, true)));
        return f;
    }();
    return file;
}

const File& Modbus_TCP_Master_File() {
    static const File file = [] {
        File f;
        f.file_name = "Modbus_TCP_Master_Access.xml";
        f.root = "BACnet_Master_to_Modbus_TCP_Master";
        f.tables.push_back(Modbus_Table(
            "Modbus_Read", 908,
            With_Address(909, {101, 45, 55, 100, 55, 45, 60, 64, 60, 60, 144}, false)));
        f.tables.push_back(Modbus_Table(
            "Modbus_Write", 920,
            With_Address(921, {101, 45, 55, 100, 55, 45, 60, 66, 62, 55, 55, 90}, true)));
        return f;
    }();
    return file;
}

std::string Modbus_Master_Check(const File_Data& data) {
    // Leaves ip, port and position at -1, which switches those three tests off for the plain
    // tables. Designated initialisers have to follow the order of the fields in Rule_Texts.
    const Rule_Texts read{.prefix = 829, .slave_id = 830, .type = 831, .address = 832,
                          .npoint = 833, .poll_time = 834, .max_error = 835, .bit = 836,
                          .footprint = 837};
    const Rule_Texts write{.prefix = 829, .slave_id = 838, .type = 839, .address = 840,
                           .npoint = 841, .poll_time = 842, .max_error = 843, .bit = 844,
                           .footprint = 845};
    return Check_Both(Modbus_Master_File(), data, read, write);
}

std::string Modbus_TCP_Master_Check(const File_Data& data) {
    // All fields are given, so address, port and position are checked as well. Both tables share
    // the prefix 933 but have their own text for each rule.
    const Rule_Texts read{.prefix = 933, .ip = 934, .port = 935, .slave_id = 936, .type = 937,
                          .address = 938, .npoint = 939, .poll_time = 940, .max_error = 941,
                          .position = 942, .bit = 943, .footprint = 944};
    const Rule_Texts write{.prefix = 933, .ip = 945, .port = 946, .slave_id = 947, .type = 948,
                           .address = 949, .npoint = 950, .poll_time = 951, .max_error = 952,
                           .position = 953, .bit = 954, .footprint = 955};
    return Check_Both(Modbus_TCP_Master_File(), data, read, write);
}

} // namespace kt::family
