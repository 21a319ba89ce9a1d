/*
 * Describes the two tables of SNMP_Trap.xml as data, checks their contents and reads the raw rows
 * back from the file. SNMP_Trap_File builds the description once, and the checking and reading
 * code both take the tables from it. SNMP_Trap_Check runs the row rules on each table and then
 * compares names across both, ending with Check_Mib_Names, so a configuration is held to the names
 * its MIB module would need. Read_SNMP_Trap_Rows applies none of those rules and leaves them to
 * its callers.
 */
#include "family/snmp/snmp_trap.h"

#include "family/snmp/mib_writer.h"

#include <algorithm>
#include <optional>

#include "common/convert.h"
#include "common/parsers.h"
#include "common/text.h"
#include "common/xml.h"
#include "texts/text_table.h"

namespace kt::family {

namespace {

constexpr int Max_Name_Length = 15;

// Filled by position from the brace lists below, so the fields must stay in this order.
struct Col_Decl {
    const char* attribute;
    int header;
    int width;
    Editor editor;
    std::vector<std::string> items;
    int max_length;
    int hint;
    const char* missing;
};

Column Make(const Col_Decl& d) {
    Column c;
    c.attribute = d.attribute;
    c.header_text = d.header;
    c.width = d.width;
    c.editor = d.editor;
    c.items = d.items;
    c.max_length = d.max_length;
    c.hint_text = d.hint;
    c.missing_value = d.missing;
    // reset_value and missing_value are set apart: On_Change has "N" as missing_value and an empty
    // reset_value, while Enable has "Y" in both.
    c.reset_value = c.attribute == "Enable" ? "Y" : "";
    c.hidden = c.attribute == "Conversion";
    return c;
}

std::vector<std::string> Communities() {
    return {"Public", "Private"};
}
std::vector<std::string> Types() {
    return {"Int", "String"};
}
std::vector<std::string> Conversions() {
    return {"None", "Float", "Float * 10", "Float * 100"};
}

using E = Editor;

// The list must follow the order of SNMP_Read_Col, because the enum values serve as indexes into
// the rows; a column inserted here needs its enum value at the same place.
Table Read_Table() {
    // attribute, header, width, editor, items, limit, hint, missing value
    const std::vector<Col_Decl> decl{
        {"Enable", 2517, 50, E::Check_Box, {}, 0, 2539, "Y"},
        {"Community_Name", 2518, 110, E::List_With_Text, Communities(), Max_Name_Length, 2540, ""},
        {"Type", 2519, 60, E::Pick_List, Types(), 0, 2541, ""},
        {"On_Change", 2520, 70, E::Check_Box, {}, 0, 2542, "N"},
        {"On_Command", 2521, 60, E::Check_Box, {}, 0, 2543, "N"},
        {"On_Timer", 2522, 65, E::Check_Box, {}, 0, 2544, "N"},
        {"Time", 2523, 70, E::Text, {}, 0, 2545, ""},
        {"Position", 2524, 60, E::Pick_List, Number_Items(0, NByte_IN - 1), 0, 2546, ""},
        {"Bit", 2525, 60, E::Pick_List, Number_Items(0, 7), 0, 2547, ""},
        {"NumBits", 2526, 100, E::Text, {}, 0, 2548, ""},
        {"Description", 2527, 110, E::Text, {}, Max_Name_Length, 2549, ""},
        {"IP_Address", 2528, 105, E::Text, {}, 0, 2550, ""},
        {"Conversion", 2581, 90, E::Pick_List, Conversions(), 0, -1, "None"},
        {"Mnemonic", 2529, 230, E::Text, {}, 0, 2551, ""},
    };
    Table t;
    t.element = "SNMP_Trap_Read";
    t.row_count = SNMP_Row_Count;
    t.key_column = SNMP_Read_Col::Community_Name;
    t.row_number_header = 2516;
    t.row_number_width = 40;
    for (const Col_Decl& d : decl) {
        t.columns.push_back(Make(d));
    }
    return t;
}

// The same holds for SNMP_Write_Col. This table lacks the trap conditions and the IP address, so
// equal columns have other indexes than in the read table, such as Position at 3 instead of 7.
Table Write_Table() {
    const std::vector<Col_Decl> decl{
        {"Enable", 2531, 50, E::Check_Box, {}, 0, 2552, "Y"},
        {"Community_Name", 2532, 110, E::List_With_Text, Communities(), Max_Name_Length, 2553, ""},
        {"Type", 2533, 60, E::Pick_List, Types(), 0, 2554, ""},
        {"Position", 2534, 60, E::Pick_List, Number_Items(0, NByte_OUT - 1), 0, 2555, ""},
        {"Bit", 2535, 60, E::Pick_List, Number_Items(0, 7), 0, 2556, ""},
        {"NumBits", 2536, 100, E::Text, {}, 0, 2557, ""},
        {"Description", 2537, 110, E::Text, {}, Max_Name_Length, 2558, ""},
        {"Conversion", 2582, 90, E::Pick_List, Conversions(), 0, -1, "None"},
        {"Mnemonic", 2538, 600, E::Text, {}, 0, 2559, ""},
    };
    Table t;
    t.element = "SNMP_Trap_Write";
    t.row_count = SNMP_Row_Count;
    t.key_column = SNMP_Write_Col::Community_Name;
    t.row_number_header = 2530;
    t.row_number_width = 40;
    for (const Col_Decl& d : decl) {
        t.columns.push_back(Make(d));
    }
    return t;
}

// Plain ASCII ranges: letters with accents, and each byte of a multi-byte UTF-8 character, fail
// all three tests.
bool Is_Digit(char c) {
    return c >= '0' && c <= '9';
}
bool Is_Lower(char c) {
    return c >= 'a' && c <= 'z';
}
bool Is_Upper(char c) {
    return c >= 'A' && c <= 'Z';
}

constexpr int Prefix = 2560;

/// The rule texts of one table.
struct Rule_Texts {
    int community;
    int type;
    int time; // -1: the table has no timer
    int position;
    int start_bit;
    int string_start_bit;
    int int_bits;
    int string_bytes;
    int description;
    int ip; // -1: the table has no IP address
    int conversion;
};

// Where each checked column sits in its table; -1 marks a column the table does not have, and the
// rule for it is skipped.
struct Columns {
    int enable, community, type, on_timer, time, position, bit, numbits, description, ip,
        conversion;
};

// Returns the message of the first broken rule, going row by row and within a row in the order
// below; nullopt means the table passes. The descriptions of enabled rows are appended, so one
// vector passed to both calls collects those of both tables.
std::optional<std::string> Check_Table(const Rows& rows, const Table& table,
                                       const Columns& col, const Rule_Texts& tx,
                                       bool conversion_shown,
                                       std::vector<std::string>& descriptions) {
    const int content = Content_Rows(table, rows);
    for (int r = 0; r < content; ++r) {
        const Row& row = rows[static_cast<std::size_t>(r)];
        auto cell = [&](int c) -> const std::string& { return row[static_cast<std::size_t>(c)]; };
        auto blank = [&](int c) { return Trim_View(cell(c)).empty(); };
        auto fail = [&](int text) { return Row_Message(Prefix, r + 1, text); };

        // Rules apply to enabled rows only. The cell is not trimmed, so "y" enables a row but "Y "
        // does not.
        if (Upper_Ascii(cell(col.enable)) != "Y") {
            continue;
        }
        if (Check_Error_CommName_Desc(cell(col.community), 0)) {
            return fail(tx.community);
        }
        if (blank(col.type)) {
            return fail(tx.type);
        }
        const bool is_int = Upper_Ascii(cell(col.type)) == "INT";
        if (col.on_timer >= 0 && Upper_Ascii(cell(col.on_timer)) == "Y") {
            // The default -1 lies below the range, so a time that is not a number fails like one
            // that is too small.
            const int time = Str_To_Int_Def(cell(col.time), -1);
            if (time < 1 || time > 1000000000) {
                return fail(tx.time);
            }
        }
        if (blank(col.position)) {
            return fail(tx.position);
        }
        if (blank(col.bit)) {
            return fail(tx.start_bit);
        }
        if (!is_int && Trim_View(cell(col.bit)) != "0") {
            return fail(tx.string_start_bit);
        }
        const int bits = Str_To_Int_Def(cell(col.numbits), -1);
        // NumBits is a count of bytes for String and of bits for Int: 20 passes for an Int row but
        // exceeds the 16 bytes of a String.
        if (!is_int && (bits < 1 || bits > 16)) {
            return fail(tx.string_bytes);
        }
        if (is_int && (bits < 1 || bits > 32)) {
            return fail(tx.int_bits);
        }
        if (Check_Error_CommName_Desc(cell(col.description), 1)) {
            return fail(tx.description);
        }
        // Empty descriptions are collected as well, so two enabled rows without one count as a
        // repetition in SNMP_Trap_Check.
        descriptions.push_back(cell(col.description));
        // The index is tested before cell() is called, since -1 would become a huge unsigned
        // index.
        if (col.ip >= 0) {
            Ip_Bytes ip{};
            if (Split_IP(cell(col.ip), ip)) {
                return fail(tx.ip);
            }
        }
        if (conversion_shown && blank(col.conversion)) {
            return fail(tx.conversion);
        }
    }
    return std::nullopt;
}

} // namespace

const File& SNMP_Trap_File() {
    static const File file = [] {
        File f;
        f.file_name = "SNMP_Trap.xml";
        f.root = "SNMP_Trap";
        // The push order has to agree with SNMP_Read_Table 0 and SNMP_Write_Table 1, which index
        // this vector.
        f.tables.push_back(Read_Table());
        f.tables.push_back(Write_Table());
        f.tables_required = true;
        return f;
    }();
    return file;
}

bool Check_Error_CommName_Desc(std::string_view text, int check_type) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The && binds tighter than the ?:, so only the first character of a description meets the
        // stricter test: with check_type 1 "level2" passes and "Level2" fails, while both pass
        // with 0.
        const bool ok = check_type == 1 && i == 0 ? Is_Lower(c)
                                                  : Is_Digit(c) || Is_Lower(c) || Is_Upper(c);
        if (!ok) {
            return true;
        }
    }
    return false;
}

std::string SNMP_Trap_Check(const File_Data& data, bool conversion_shown) {
    using R = SNMP_Read_Col;
    using W = SNMP_Write_Col;
    const File& file = SNMP_Trap_File();
    std::vector<std::string> descriptions;

    const Columns read_cols{R::Enable, R::Community_Name, R::Type,       R::On_Timer,
                            R::Time,   R::Position,       R::Bit,        R::NumBits,
                            R::Description, R::IP_Address, R::Conversion};
    const Rule_Texts read_texts{2576, 2561, 2562, 2563, 2564, 2565, 2566, 2567, 2577, 2568, 2585};
    if (auto m = Check_Table(data.tables[SNMP_Read_Table], file.tables[SNMP_Read_Table], read_cols,
                             read_texts, conversion_shown, descriptions)) {
        return *m;
    }
    const Columns write_cols{W::Enable, W::Community_Name, W::Type,        -1,
                             -1,        W::Position,       W::Bit,         W::NumBits,
                             W::Description, -1,           W::Conversion};
    const Rule_Texts write_texts{2578, 2569, -1, 2570, 2571, 2572, 2573, 2574, 2579, -1, 2586};
    if (auto m = Check_Table(data.tables[SNMP_Write_Table], file.tables[SNMP_Write_Table],
                             write_cols, write_texts, conversion_shown, descriptions)) {
        return *m;
    }
    // Sorting brings equal descriptions together, so one pass over neighbours finds a repetition,
    // within a table or across both. Case matters here; names that differ only in case are left to
    // Check_Mib_Names.
    std::vector<std::string> sorted = descriptions;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        return Txt(2580);
    }
    // The names the MIB module gives the enabled rows' objects.
    Mib_Entries entries;
    const struct {
        int table, enable, type, description;
        std::vector<Mib_Entry>& out;
    } tables[] = {{SNMP_Read_Table, R::Enable, R::Type, R::Description, entries.Read},
                  {SNMP_Write_Table, W::Enable, W::Type, W::Description, entries.Write}};
    for (const auto& t : tables) {
        const Rows& rows = data.tables[static_cast<std::size_t>(t.table)];
        const int content = Content_Rows(file.tables[static_cast<std::size_t>(t.table)], rows);
        for (int r = 0; r < content; ++r) {
            const Row& row = rows[static_cast<std::size_t>(r)];
            if (Upper_Ascii(row[static_cast<std::size_t>(t.enable)]) == "Y") {
                t.out.push_back(
                    Mib_Entry{row[static_cast<std::size_t>(t.description)],
                              Upper_Ascii(row[static_cast<std::size_t>(t.type)]) == "INT", r + 1});
            }
        }
    }
    return Check_Mib_Names(entries);
}

bool Read_SNMP_Trap_Rows(const std::filesystem::path& path, SNMP_Raw_Tables& tables,
                         std::string& error, bool* missing) {
    // Emptied first, so a failed or missing load never leaves rows of an earlier call.
    tables = {};
    pugi::xml_document doc;
    bool absent = false;
    if (!Load_Xml_File(path, doc, error, &absent)) {
        if (missing) {
            *missing = absent;
        }
        // For the caller an absent file is a valid, empty configuration, so the text that loading
        // may have left in `error` is dropped.
        if (absent) {
            error.clear();
            return true;
        }
        return false;
    }
    if (missing) {
        *missing = false;
    }
    const File& file = SNMP_Trap_File();
    const pugi::xml_node root = First_Node(doc);
    const pugi::xml_node read = root.child(file.tables[SNMP_Read_Table].element.c_str());
    const pugi::xml_node write = root.child(file.tables[SNMP_Write_Table].element.c_str());
    // child() of an empty node gives an empty node, so a document without a root ends at the same
    // test as one without tables. With both tables absent the message names the read table.
    if (!read || !write) {
        error = path.string() + ": the element \"" +
                (read ? file.tables[SNMP_Write_Table].element
                      : file.tables[SNMP_Read_Table].element) +
                "\" is missing";
        return false;
    }
    tables.read = Raw_Rows(file.tables[SNMP_Read_Table], read);
    tables.write = Raw_Rows(file.tables[SNMP_Write_Table], write);
    return true;
}

} // namespace kt::family
