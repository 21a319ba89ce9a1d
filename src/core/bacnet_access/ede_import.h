#pragma once
// Reading of EDE files (the BACnet engineering data exchange list) and the
// appending of the chosen objects to the BACnet access tables.
//
// The file is decoded only when it is not plain UTF-8 (byte-order mark, else
// Windows-1252) and read in one pass as lines (CR LF, LF or CR). Lines are
// numbered from 0. The data begin two lines below the marker line, a line that
// starts with "#" followed (after blanks) by "mandatory": line 6 when it is such a
// line, otherwise the last such line of the file. A file without any marker line
// (in any letter case) is read from the line after its column caption line, the
// first line naming the columns ("keyname", "object-name", "object-type" ...).
//
// The caption line also gives the separator (";" or ",") and, when its captions
// stand in another order than the standard sixteen or leave some out, the column
// of each field. A file in the standard layout (";", standard captions or none)
// splits at every ";" as it always did; any other file reads quoted fields, in
// which the separator and line breaks are part of the text and "" stands for one
// quote (a row then goes on over the lines its quoted fields hold). A quote that
// is never closed leaves its row to the end of the line it opens on, and the
// summary names the line. A field entirely in double quotes is unquoted in every
// layout.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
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

/// The object of one data line of the standard layout, or false when the line
/// does not give an object the gateway handles (its type is not one of the 15
/// object types). Marks start as import and read, and write when the object is
/// commandable.
bool Parse_EDE_Line(std::string_view line, TBACnet_Var& var);

/// The line where the data begin (0-based), or -1 when the file has no marker.
int EDE_Data_Start(const std::vector<std::string_view>& lines);

/// The field (0-based, in the order of TBACnet_Var) a column caption names, -1 for
/// a caption that names none. Letter case, blanks, "-", "." and "_" and a leading
/// "#" do not count, and the usual variants are accepted ("settable" or
/// "commandable", "device obj.-instance" or "device-obj-instance" ...).
int EDE_Caption_Field(std::string_view caption);

/// How a file was read.
struct EDE_Layout {
    char separator = ';';
    bool by_captions = false; // the fields are taken from the columns their captions name
    bool quoted = false;      // quoted fields may hold the separator
    int marker_line = -1;     // 0-based line of the "#mandatory" marker, -1 when none
    int caption_line = -1;    // 0-based line of the column captions, -1 when none
    int data_start = -1;      // 0-based first data line, -1 when the file gives none
    /// By captions: the column (0-based) of each field, -1 when no caption names it.
    std::array<int, EDE_Field_Count> column{};
    /// By captions: the caption of each field as the file writes it (empty when none).
    std::array<std::string, EDE_Field_Count> caption{};
};

/// Why no object is listed (None when there is one, or the reason is not known).
enum class EDE_Empty_Reason {
    None,
    No_Start,      // neither a "#mandatory" line nor a caption line
    Marker_Case,   // a marker line that is not written "mandatory" in lower case
    No_Data_Lines, // nothing below the start of the data
    All_Left_Out,  // every data line was left out (see the counts)
};

/// What the reader found: the layout and what it did with each data line.
struct EDE_Summary {
    EDE_Layout layout;
    int objects = 0;                 // objects listed
    int data_lines = 0;              // non-empty data rows (one row may span lines)
    int left_out_type = 0;           // object type the gateway does not read
    std::vector<int> left_out_types; // those type numbers, ascending, each once
    int left_out_no_type = 0;        // empty object-type field
    int left_out_not_number = 0;     // object-type field that is not a number
    int unclosed_quote_line = -1;    // 0-based line of a quote never closed (its row read
                                     // to the end of that line), -1 when none
    EDE_Empty_Reason empty_reason = EDE_Empty_Reason::None;
};

/// The summary as lines of text (from the text table), for the import window and
/// the command-line tool: separator, layout, objects listed, lines left out by
/// reason and, when nothing is listed, why.
std::vector<std::string> EDE_Summary_Lines(const EDE_Summary& summary);

/// One object of the file as the reader sees it: the text fields as views (valid
/// only during the call they are given to) and the numbers already converted.
struct EDE_Object_View {
    std::array<std::string_view, EDE_Field_Count> field; // trimmed, unquoted
    int device_obj_instance = -1;
    int object_type = -1;
    int object_instance = -1;
    bool commandable = false;
    bool support_COV = false;
};

/// Reads EDE text given as the file's bytes (any encoding above) in one pass and
/// calls `on_object` for each listed object, in file order. False, and a
/// message, when the text has fewer than seven lines and no caption line; a text
/// without a start of data gives no object and true (the summary says why).
bool Scan_EDE_Bytes(std::string_view bytes, EDE_Summary& summary, std::string& error,
                    const std::function<void(const EDE_Object_View&)>& on_object);

/// The object of a view, with the marks the import window starts with.
void Fill_EDE_Var(const EDE_Object_View& view, TBACnet_Var& var);

/// Reads EDE text given as the file's bytes (any encoding above). Appends the
/// objects to `list` in file order. False, and a message, when the text has fewer
/// than seven lines and no caption line; a text without a start of data gives no
/// object and true.
bool Read_EDE_Bytes(std::string_view bytes, std::vector<TBACnet_Var>& list, std::string& error);
bool Read_EDE_Bytes(std::string_view bytes, std::vector<TBACnet_Var>& list, EDE_Summary& summary,
                    std::string& error);

/// Empties `list` and reads the EDE file into it. False and a message when the file
/// cannot be opened or has fewer than seven lines (and no caption line).
bool Load_EDE_File(const std::filesystem::path& file, std::vector<TBACnet_Var>& list,
                   std::string& error);
bool Load_EDE_File(const std::filesystem::path& file, std::vector<TBACnet_Var>& list,
                   EDE_Summary& summary, std::string& error);

/// Reads the EDE file and calls `on_object` for each listed object without
/// keeping a list (the command-line listing). Failures as Load_EDE_File.
bool Scan_EDE_File(const std::filesystem::path& file, EDE_Summary& summary, std::string& error,
                   const std::function<void(const EDE_Object_View&)>& on_object);

/// The longest object name and description an import keeps, in characters
/// (BACnet character strings of real devices stay below this). A longer text is
/// cut there, and the result says where.
inline constexpr std::size_t Imported_Text_Max_Chars = 255;

/// A name or description cut short by an import.
struct EDE_Cut_Text {
    bool write_table = false; // the table of the row
    int row = -1;             // 0-based row
    bool description = false; // the description, else the object name
};

/// A marked object Append_EDE_Objects could not place.
struct EDE_Left_Out {
    std::string name;
    int object_type = -1;
    int object_instance = -1;
    bool read_table = true; // else the write table
    bool past_end = false;  // its bytes would pass byte 1439; else the table was full
};

/// What Append_EDE_Objects did.
struct EDE_Append_Result {
    int read_added = 0;      // rows written into the read table
    int write_added = 0;     // rows written into the write table
    int read_left_out = 0;   // marked objects that found no row up to 512 in the read table
    int write_left_out = 0;  // the same for the write table
    int read_past_end = 0;   // marked objects whose bytes would pass byte 1439 (read table)
    int write_past_end = 0;  // the same for the write table
    int first_read_row = -1; // 0-based row of the first appended read row, -1 when none
    int first_write_row = -1;
    std::vector<EDE_Left_Out> left_out; // in the order of the list, read before write
    std::vector<EDE_Cut_Text> cut; // texts cut to Imported_Text_Max_Chars, in row order

    /// Objects left out because the tables were full.
    int Left_Out() const { return read_left_out + write_left_out; }
    /// Objects left out because their bytes would not fit into the data area.
    int Past_End() const { return read_past_end + write_past_end; }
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

/// The append path of every import (EDE files, objects read from a device): takes
/// the marked objects one at a time, so that an import keeps no list of what it
/// reads. Names and descriptions lose their control characters (a tab becomes a
/// blank) and are cut to Imported_Text_Max_Chars characters before they reach the
/// tables.
class EDE_Appender {
public:
    EDE_Appender(std::string_view device_address, int app_bacnet_type, Access_Table& read,
                 Access_Table& write);
    /// Also lists each object left out (EDE_Append_Result::left_out), for a window
    /// that names them; an import of a huge file counts them only.
    void Keep_Left_Out(bool keep) { keep_left_out_ = keep; }
    /// Appends the object when it is marked (see Append_EDE_Objects).
    void Append(const TBACnet_Var& v);
    /// Appends the object a reader sees, marked as given.
    void Append(const EDE_Object_View& v, bool read, bool write);
    const EDE_Append_Result& Result() const { return result_; }

private:
    void Append(int object_type, int object_instance, std::string_view name,
                std::string_view description, bool read, bool write);

    std::string device_;
    Access_Table& read_;
    Access_Table& write_;
    Append_Point rp_;
    Append_Point wp_;
    EDE_Append_Result result_;
    bool keep_left_out_ = false;
};

/// Appends a row for each marked object: to the read table when `import` and
/// `read` are set, to the write table when `import` and `write` are set, at
/// consecutive rows from each table's append row and at consecutive Modbus
/// positions from its next position, advancing by the object type's NByte.
/// Nothing is written beyond row 512, and no value is placed past byte 1439 of the
/// data area: objects that do not fit are left out and counted (the next smaller
/// object may still fit). Texts are cleaned and cut as EDE_Appender does. Nothing
/// is validated or saved.
EDE_Append_Result Append_EDE_Objects(const std::vector<TBACnet_Var>& list,
                                     std::string_view device_address, int app_bacnet_type,
                                     Access_Table& read, Access_Table& write);

/// What an append did, for the import window: how many rows went into each
/// table, then, when objects were left out, one line per object (name, type,
/// instance, table) under a line saying why. Empty when nothing was marked.
std::vector<std::string> EDE_Append_Lines(const EDE_Append_Result& result);

/// The check of the device address typed for an import, untrimmed, by BACnet type:
/// type 0 needs a dotted IPv4 address (else text 716), type 1 a number 0..254 (else
/// text 717), other types anything. Returns the text index of the message, 0 when
/// the address is accepted.
int Check_EDE_Device_Address(std::string_view address, int app_bacnet_type);

} // namespace kt
