/*
 * Declares the KNX access file and checks its rows. The declaration holds an empty reading table
 * and the writing table; its row hook repairs the priority, and the check walks the writing table
 * row by row until a rule fails or a row has no source address. The column order in Write_Table
 * has to match the KNX_Col enumeration, because the hook and the check reach cells by those
 * indexes.
 */
#include "family/knx/knx_access.h"

#include "common/convert.h"
#include "common/parsers.h"
#include "common/text.h"

namespace kt::family {

namespace {

constexpr int Last_Position = 1438;
constexpr int Last_Byte = 1439;

const std::vector<std::string>& Priorities() {
    static const std::vector<std::string> p{"System", "Urgent", "Normal", "Low"};
    return p;
}

// The comparison is exact, so "low" or "Low " is not a priority.
bool Is_Priority(const std::string& text) {
    for (const std::string& p : Priorities()) {
        if (p == text) {
            return true;
        }
    }
    return false;
}

Column Col(const char* attribute, int header, int width, Editor editor = Editor::Text,
           std::vector<std::string> items = {}) {
    Column c;
    c.attribute = attribute;
    c.header_text = header;
    c.width = width;
    c.editor = editor;
    c.items = std::move(items);
    // Stop is the starting point for every column; Defaulted turns it into a fallback value for
    // the few attributes that may be absent.
    c.if_missing = If_Missing::Stop;
    return c;
}

/// A column with a default for a missing attribute.
Column Defaulted(Column c, const char* missing) {
    c.if_missing = If_Missing::Use_Value;
    c.missing_value = missing;
    return c;
}

Table Write_Table() {
    using E = Editor;
    Table t;
    t.element = "KNX_in_Write";
    t.row_count = KNX_Row_Count;
    t.key_column = KNX_Col::Source_Address;
    t.row_number_header = 2116;
    t.row_number_width = 40;
    Column enable = Defaulted(Col("Enable", 2117, 50, E::Check_Box), "Y");
    enable.reset_value = "Y";
    t.columns = {
        enable,
        Col("Source_Address", 2118, 70),
        Col("Destination_Address", 2119, 80),
        Col("APCI", 2120, 60, E::List_With_Text, {"Read", "Write"}),
        Defaulted(Col("Priority", 2121, 75, E::Pick_List, Priorities()), "Normal"),
        Defaulted(Col("Format", 2122, 110, E::Pick_List,
                      {"None", "Swap16", "Swap32", "Swap All", "Int to Float", "Float to Int",
                       "Float16 to Float32", "Float16 to Int", "Float16 to Int * 10",
                       "Float16 to Int * 100"}),
                  "None"),
        Col("Extended", 2123, 68, E::Check_Box),
        Col("ReTest", 2124, 50, E::Check_Box),
        Defaulted(Col("On_Command", 2154, 52, E::Check_Box), "N"),
        Col("On_Change", 2125, 71, E::Check_Box),
        Defaulted(Col("On_Timer", 2126, 62, E::Check_Box), "N"),
        Col("Poll_Time", 2127, 67),
        Col("Position", 2128, 55, E::Pick_List, Number_Items(0, Last_Position)),
        Col("Bit_Mode", 2129, 55, E::Pick_List,
            [] {
                // "No" comes before the bits 0 to 7 and means that the row works in whole bytes.
                std::vector<std::string> items{"No"};
                for (const std::string& b : Number_Items(0, 7)) {
                    items.push_back(b);
                }
                return items;
            }()),
        Col("Length", 2130, 55),
        Col("Mnemonic", 2131, 96),
    };
    return t;
}

constexpr int Prefix = 2132;

} // namespace

const File& KNX_Access_File() {
    static const File file = [] {
        File f;
        f.file_name = "KNX_SetAccess.xml";
        f.root = "BACnet_to_KNX";
        f.comment = "SW_VERSION = 1.004";
        Table read;
        read.element = "KNX_in_Read"; // kept empty
        // The order matters: KNX_Write_Table is 1, so the writing table has to stay second.
        f.tables = {read, Write_Table()};
        f.complete_row = [](int, Row& row, const std::vector<bool>&) {
            std::string& priority = row[KNX_Col::Priority];
            if (!Is_Priority(priority)) {
                priority = "Normal";
            }
        };
        return f;
    }();
    return file;
}

std::string KNX_Access_Check(const File_Data& data) {
    using C = KNX_Col;
    const Rows& rows = data.tables[KNX_Write_Table];
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const int n = static_cast<int>(r) + 1;
        auto fail = [&](int text, std::string_view suffix = {}) {
            return Row_Message(Prefix, n, text, suffix);
        };
        // Text that is not an integer becomes -1, which is below every range tested here, so empty
        // and malformed cells fail together with numbers that are too small.
        auto num = [&](int c) { return Str_To_Int_Def(row[static_cast<std::size_t>(c)], -1); };

        // The first row without a source address ends the check with success; rows below it are
        // not looked at.
        const std::string source = Trim(row[C::Source_Address]);
        if (source.empty()) {
            return {};
        }
        // Disabled rows are skipped whole, faults included. This comes after the source test, so a
        // disabled row with an empty source still ends the check.
        if (Trim_View(row[C::Enable]) != "Y") {
            continue;
        }
        if (Check_KNX_Address(source, false, true) != 0) {
            return fail(2141);
        }
        const std::string dest = Trim(row[C::Destination_Address]);
        // The dot decides the form of the destination: without one the address is checked with the
        // second argument true, and each form has its own message.
        if (Has_No_Dot(dest)) {
            if (Check_KNX_Address(dest, true, true) != 0) {
                return fail(2143);
            }
        } else if (Check_KNX_Address(dest, false, true) != 0) {
            return fail(2142);
        }
        const std::string apci = Upper_Ascii(row[C::APCI]);
        // Read and Write pass in either case; other text has to be a number from 0 to 1023.
        if (apci != "READ" && apci != "WRITE" && (num(C::APCI) < 0 || num(C::APCI) > 1023)) {
            return fail(2144);
        }
        if (!Is_Priority(row[C::Priority])) {
            return fail(2145);
        }
        if (Trim_View(row[C::Format]).empty()) {
            return fail(2153);
        }
        // Poll_Time counts only while On_Timer is on; otherwise its cell may hold anything.
        if (Upper_Ascii(row[C::On_Timer]) == "Y" &&
            (num(C::Poll_Time) < 1 || num(C::Poll_Time) > 100000000)) {
            return fail(2146);
        }
        const int position = num(C::Position);
        if (position < 0 || position > Last_Position) {
            return fail(2147, std::to_string(Last_Position));
        }
        // Everything except "No" means bit mode, so an empty cell does too and then fails the bit
        // test as -1.
        const bool bit_mode = Upper_Ascii(row[C::Bit_Mode]) != "NO";
        const int bit = num(C::Bit_Mode);
        if (bit_mode && (bit < 0 || bit > 7)) {
            return fail(2148);
        }
        const bool extended = Upper_Ascii(row[C::Extended]) == "Y";
        // Length counts bits in bit mode and bytes otherwise. The bit limits are eight times the
        // byte limits: 14 bytes are 112 bits, 255 bytes are 2040.
        const int largest = bit_mode ? (extended ? 2040 : 112) : (extended ? 255 : 14);
        const int length = num(C::Length);
        if (length < 1 || length > largest) {
            return fail(2149, std::to_string(largest));
        }
        // Rounds up to the bytes touched, counting from the start bit: bit 3 with length 14 gives
        // (3 + 14 + 7) / 8 = 3 bytes.
        const int bytes = bit_mode ? (bit + length + 7) / 8 : length;
        // The sum may reach 1439 but not pass it: position 1430 takes 9 bytes, while 10 are
        // refused.
        if (position + bytes > Last_Byte) {
            return fail(2150, std::to_string(Last_Byte));
        }
    }
    return {};
}

} // namespace kt::family
