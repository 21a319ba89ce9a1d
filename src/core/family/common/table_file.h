#pragma once
// The table files of the family's other models, as declarations.
//
// Every such file is an XML document without declaration whose document
// element holds one element per table (or, for a one-table file, the rows
// themselves); each table element holds one empty `row` element per table row,
// carrying the row's cells as attributes in column order. A table window, the
// command-line tool and the tests all read and write these files through the
// code here; what differs between the files is only their declaration:
//
//  - a column: its attribute, its header and hint texts, width, editor and
//    list, length limit, colour, and what loading puts into it;
//  - a table: its element, its number of rows, its key column;
//  - a file: its name, its document element, a comment after it, its tables,
//    and an optional rule that completes a loaded row.
//
// A table's content is the run of rows from the first one up to, not including,
// the first row whose key cell is empty after trimming; validation and saving
// stop there. Row indexes here are 0-based (row 0 is the row shown as 1).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace kt::family {

/// How a grid edits a column.
enum class Editor {
    Text,          // free text
    Check_Box,     // "Y" ticked, "N" not ticked
    Pick_List,     // only an item of the list
    List_With_Text // an item of the list, or typed text
};

/// What loading does with a row that lacks the column's attribute.
enum class If_Missing {
    Use_Value, // the cell gets Column::missing_value
    Stop       // the row cannot be loaded: loading stops before it
};

/// Background of a column that keeps the grid's own colour.
inline constexpr std::uint32_t Plain_Colour = 0xFFFFFFFFu;

struct Column {
    std::string attribute; // attribute of the `row` element
    int header_text = -1;  // text-table index of the header
    int width = 64;        // pixels
    Editor editor = Editor::Text;
    std::vector<std::string> items; // items of a list column
    int max_length = 0;             // longest text a user may type; 0: no limit
    std::uint32_t colour = Plain_Colour;
    int hint_text = -1; // header hint, -1: none
    bool hidden = false;
    std::string reset_value;   // the cell of a freshly shown table
    If_Missing if_missing = If_Missing::Use_Value;
    std::string missing_value; // the cell when the attribute is missing
};

struct Table {
    std::string element;   // element holding the rows; empty: the document element itself
    int row_count = 0;     // rows of the grid; 0: written as an empty element, never shown
    int key_column = 0;    // the content ends before the first row whose key is blank
    /// The content ends only at a key cell that is empty, not at one of blanks
    /// (which the checks then refuse as a value).
    bool ends_at_empty_key = false;
    int row_number_header = -1; // text-table index of the row-number column's header
    int row_number_width = 40;
    std::vector<Column> columns;

    int Column_Index(std::string_view attribute) const;
};

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

/// The cells of every table of a file, in the order of the declaration.
struct File_Data {
    std::vector<Rows> tables;
};

struct File {
    std::string file_name; // in the configuration folder, e.g. "SNMP_Trap.xml"
    std::string root;      // document element
    std::string comment;   // comment after the document element; empty: none
    std::vector<Table> tables;
    /// A file whose table elements are missing cannot be loaded (the window
    /// does not open); otherwise a missing table element loads as empty.
    bool tables_required = false;
    /// Completes a loaded row after its attributes are read (defaults that
    /// depend on other cells, values put right). `present` tells, per column,
    /// whether the file gave the attribute.
    std::function<void(int table, Row& row, const std::vector<bool>& present)> complete_row;
};

/// The number of rows before the first one whose key cell is blank (empty, for a
/// table that ends_at_empty_key).
int Content_Rows(const Table& table, const Rows& rows);

/// Every row of every table at its reset values.
File_Data Reset_Data(const File& file);

/// The outcome of loading a file.
struct Load_Result {
    enum class Status {
        Loaded,  // read whole (also: no file, the tables stay reset)
        Partial, // a fault stopped loading; the rows before it are loaded
        Refused  // nothing could be loaded and the window must not open
    };
    Status status = Status::Loaded;
    bool file_found = false;
    /// Partial and Refused: one message naming the file and, where there is
    /// one, the table and row where loading stopped.
    std::string message;
    /// Partial: the table and 0-based row where loading stopped.
    int table = -1;
    int row = -1;

    bool Complete() const { return status == Status::Loaded; }
};

/// Loads `path` into `data` (first reset). A missing file leaves the tables
/// reset. A row that lacks a required attribute, a file that is not
/// well-formed XML, and rows beyond a table's row count stop loading there:
/// the rows before it are kept and the result is Partial. A file whose
/// document element or (when required) table elements are missing is Refused
/// when `file.tables_required`, else Partial with nothing loaded.
Load_Result Load_File(const File& file, const std::filesystem::path& path, File_Data& data);

/// The rows of a table element as the file gives them, for readers that apply
/// rules of their own: per row its element name and, per column, the
/// attribute's text or nothing when it is missing.
struct Raw_Row {
    std::string name;
    std::vector<std::optional<std::string>> cells;
};
std::vector<Raw_Row> Raw_Rows(const Table& table, const pugi::xml_node& element);

/// The document: document element, the comment after it, then every table's
/// rows up to its first blank key, every attribute in column order with the
/// cell text unchanged.
void Build_Document(const File& file, const File_Data& data, pugi::xml_document& doc);
std::string File_Text(const File& file, const File_Data& data);

/// Writes the file atomically (see Build_Document).
bool Save_File(const File& file, const File_Data& data, const std::filesystem::path& path,
               std::string* error = nullptr);

/// Items "first" .. "last" in decimal.
std::vector<std::string> Number_Items(int first, int last);

/// The rule text of a message: prefix text, the 1-based row number, rule text.
std::string Row_Message(int prefix_text, int row, int rule_text, std::string_view suffix = {});

/// A text of the table with "%1", "%2", ... replaced by the arguments.
std::string Format_Text(int text, const std::vector<std::string>& args);

} // namespace kt::family
