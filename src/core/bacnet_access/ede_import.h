#pragma once
// Reading of EDE files (the semicolon-separated BACnet engineering data exchange
// list) and the appending of the chosen objects to the BACnet access tables.
//
// The file is decoded (byte-order mark, else UTF-8 when valid, else Windows-1252)
// and split into lines (CR LF, LF or CR). Lines are numbered from 0. The data begin
// two lines below the marker line, a line that starts with "#" followed (after
// blanks) by "mandatory": line 6 when it is such a line, otherwise the last such
// line of the file. Objects of types the gateway does not handle are dropped.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bacnet_access/access_tables.h"

namespace kt {

/// One object of an EDE file, with the user's marks.
struct TBACnet_Var {
    std::string keyname;
    int device_obj_instance = -1;
    std::string object_name;
    int object_type = -1;
    int object_instance = -1;
    std::string description;
    std::string present_value_default;
    std::string min_present_value;
    std::string max_present_value;
    bool commandable = false;
    bool support_COV = false;
    std::string hi_limit;
    std::string low_limit;
    std::string stete_text_reference;
    std::string unit_code;
    std::string vendor_specific_address;
    // The user's marks: import the object, into the read and/or the write table.
    bool import = true;
    bool read = true;
    bool write = false;
};

inline constexpr int EDE_Field_Count = 16;

/// The 16 fields of one data line (already trimmed as a whole). Fields 1..15 are
/// the texts between the semicolons, trimmed; field 16 is the rest of the line
/// after the 15th ";", trimmed, with one trailing ";" removed. A line of fewer
/// fields keeps its last field in its own place (a line "k;1;n;0;5" gives "5" as
/// field 5), also when no ";" ends it.
std::array<std::string_view, EDE_Field_Count> Split_EDE_Line(std::string_view line);

/// The object of one data line, or false when the line does not give an object the
/// gateway handles (its type is not one of the 15 object types). Marks start as
/// import and read, and write when the object is commandable.
bool Parse_EDE_Line(std::string_view line, TBACnet_Var& var);

/// The line where the data begin (0-based), or -1 when the file has no marker.
int EDE_Data_Start(const std::vector<std::string_view>& lines);

/// Reads EDE text given as the file's bytes (any encoding above). Appends the
/// objects to `list` in file order. False, and a message, when the text has fewer
/// than seven lines; a text without a marker line gives no object and true.
bool Read_EDE_Bytes(std::string_view bytes, std::vector<TBACnet_Var>& list, std::string& error);

/// Empties `list` and reads the EDE file into it. False and a message when the file
/// cannot be opened or has fewer than seven lines.
bool Load_EDE_File(const std::filesystem::path& file, std::vector<TBACnet_Var>& list,
                   std::string& error);

/// What Append_EDE_Objects did.
struct EDE_Append_Result {
    int read_added = 0;      // rows written into the read table
    int write_added = 0;     // rows written into the write table
    int read_left_out = 0;   // marked objects that found no row up to 512 in the read table
    int write_left_out = 0;  // the same for the write table
    int first_read_row = -1; // 0-based row of the first appended read row, -1 when none
    int first_write_row = -1;

    int Left_Out() const { return read_left_out + write_left_out; }
};

/// The append row and next Modbus position of a table: the first row whose key cell
/// (the device cell for BACnet types 0 and 1) is empty after trimming, and the
/// largest Position + NByte over the rows with a non-empty key whose Position and
/// NByte are numbers of 0 or more (0 when none).
struct Append_Point {
    int row = Access_Row_Count; // Access_Row_Count when the table has no free row
    std::int64_t position = 0;  // 64 bits: Position + NByte of any two 32-bit cells fits
};
Append_Point Find_Append_Point(const Access_Table& table, int app_bacnet_type);

/// Appends a row for each marked object: to the read table when `import` and
/// `read` are set, to the write table when `import` and `write` are set, at
/// consecutive rows from each table's append row and at consecutive Modbus
/// positions from its next position, advancing by the object type's NByte.
/// Nothing is written beyond row 512: objects that do not fit are counted as left
/// out. Nothing is validated or saved.
EDE_Append_Result Append_EDE_Objects(const std::vector<TBACnet_Var>& list,
                                     std::string_view device_address, int app_bacnet_type,
                                     Access_Table& read, Access_Table& write);

/// The check of the device address typed for an import, untrimmed, by BACnet type:
/// type 0 needs a dotted IPv4 address (else text 716), type 1 a number 0..254 (else
/// text 717), other types anything. Returns the text index of the message, 0 when
/// the address is accepted.
int Check_EDE_Device_Address(std::string_view address, int app_bacnet_type);

} // namespace kt
