#pragma once
// The BACnet read and write tables and their file BACnet_Master_Access.xml.
//
// A table is 512 rows of text cells; the columns are those of the file's `row`
// attributes, in file order (the row number shown by the grid is not a column).
// Each column carries the metadata a grid needs to show and edit it. Row indices
// in this interface are 0-based: row 0 is the row the user sees as row 1.
//
// A table's content is the run of rows from the first one up to, not including,
// the first row whose key cell is empty after trimming; the key cell is the device
// address for BACnet types 0 and 1, the object type for any other type.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace kt {

enum class Access_Kind { Read, Write };

inline constexpr int Access_Row_Count = 512;

/// The size of the gateway's Modbus data area: bytes 0..1439.
inline constexpr int Data_Area_Bytes = 1440;

inline constexpr const char* Access_File_Name = "BACnet_Master_Access.xml";
inline constexpr const char* ParGen_File_Name = "ParGen.xml";

/// How a grid edits a column.
enum class Editor_Kind {
    Text,          // free text
    Check_Box,     // "Y" / "N"
    Pick_List,     // only an item of the list
    List_With_Text // the list, or typed text
};

/// Where the items of a list column come from (see List_Items).
enum class List_Source {
    None,
    Object_Types_Read,
    Object_Types_Write,
    Properties_Read,
    Properties_Write,
    Data_Types,
    Destination_Lengths,
    Positions,
    Start_Bits,
};

/// The items of a list column.
std::vector<std::string> List_Items(List_Source source);

/// Background of a column that uses the window's own colour.
inline constexpr std::uint32_t Window_Colour = 0xFFFFFFFFu;

struct Column_Spec {
    std::string_view attribute; // XML attribute of the `row` element
    int header_text;            // text-table index of the header
    int header_text_slave; // header with BACnet type 1 (device column only), else = header_text
    Editor_Kind editor;
    List_Source list;               // items of a list column, None otherwise
    std::string_view new_value;     // cell of a freshly shown table
    std::string_view missing_value; // cell when the file lacks the attribute
    int width;                      // pixels
    std::uint32_t colour;           // background 0xRRGGBB
};

/// Column indices of the read table (file order).
struct Read_Col {
    enum : int {
        Enable,
        Device, // IP_Address_Slave_ID
        Object_Type,
        Instance,
        Property,
        NumByte,
        Enable_Destination,
        Destination_Network,
        Destination_Length,
        Destination_Address,
        PollTime,
        MaxError,
        Position,
        StartBit,
        Swap,
        FloatToInt,
        MultiplicationFactor,
        Mnemonic,
        Count
    };
};

/// Column indices of the write table (file order).
struct Write_Col {
    enum : int {
        Enable,
        Device, // IP_Address_Slave_ID
        Object_Type,
        Data_Type,
        Instance,
        Property,
        Priority,
        NumByte,
        Enable_Destination,
        Destination_Network,
        Destination_Length,
        Destination_Address,
        OnChange,
        OnTimer,
        PollTime,
        MaxError,
        Position,
        StartBit,
        Swap,
        IntToFloat,
        MultiplicationFactor,
        Mnemonic,
        Count
    };
};

std::span<const Column_Spec> Read_Columns();
std::span<const Column_Spec> Write_Columns();
std::span<const Column_Spec> Access_Columns(Access_Kind kind);

/// Header text index of the row-number column (608 read, 620 write).
int Row_Number_Header(Access_Kind kind);

/// True when the BACnet type addresses devices through the device column (types 0
/// and 1); for any other type that column is hidden and not the key.
bool Device_Column_Used(int app_bacnet_type);

/// The key column of a row: the device column for types 0 and 1, Object Type else.
int Key_Column(Access_Kind kind, int app_bacnet_type);

/// Header text index of the device column for a BACnet type (IP Address or Slave ID).
int Device_Header_Text(Access_Kind kind, int app_bacnet_type);

class Access_Table {
public:
    using Row = std::vector<std::string>;

    /// 512 rows in the "new" state.
    explicit Access_Table(Access_Kind kind);

    Access_Kind Kind() const { return kind_; }
    std::span<const Column_Spec> Columns() const { return Access_Columns(kind_); }
    int Column_Count() const { return static_cast<int>(Columns().size()); }
    /// The column of an attribute name (exact), -1 when none.
    int Column_Index(std::string_view attribute) const;

    int Row_Count() const { return Access_Row_Count; }
    const std::string& Cell(int row, int column) const { return rows_[row][column]; }
    std::string& Cell(int row, int column) { return rows_[row][column]; }
    const Row& Row_Cells(int row) const { return rows_[row]; }
    Row& Row_Cells(int row) { return rows_[row]; }

    /// Every row to the "new" state ("Y" in Enable, every other cell empty).
    void Reset();
    void Reset_Row(int row);
    /// Every cell of the row empty, Enable included (an inserted row).
    void Clear_Row(int row);
    /// Every cell of the row to the column's "missing" value.
    void Set_Row_Missing(int row);

    /// The number of rows before the first row with an empty (trimmed) key cell.
    int Content_Rows(int app_bacnet_type) const;

private:
    Access_Kind kind_;
    std::vector<Row> rows_;
};

/// Both tables with the BACnet type they were loaded with.
struct BACnet_Access_Tables {
    int App_BACnet_Type = 0;
    Access_Table read{Access_Kind::Read};
    Access_Table write{Access_Kind::Write};
};

/// The BACnet type of ParGen.xml (`BACnet_Master_Type` below the document element;
/// 0 when it is not a number). When the file or the element is missing, or the file
/// cannot be read, the type is 0 and `message` is set to the message to show
/// (text 657, after the reading error when there is one); otherwise it is emptied.
int Read_App_BACnet_Type(const std::filesystem::path& pargen_file, std::string& message);

/// Fills both tables from a loaded access document. Every row not given by the
/// document stays "new". Returns false, with both tables "new" and a message, when
/// the document lacks `BACnet_Master_Access`, `BACnet_Read` or `BACnet_Write`.
bool Load_Access_Document(const pugi::xml_document& doc, Access_Table& read, Access_Table& write,
                          std::string& error);

/// Loads the access file into both tables (first reset to "new"). A missing file
/// is not an error. A file that cannot be read leaves the tables "new" and gives
/// false and a message.
bool Load_Access_File(const std::filesystem::path& file, Access_Table& read, Access_Table& write,
                      std::string& error);

/// The whole load of a project folder as at each show of the access window: the
/// BACnet type from ParGen.xml, then the access file. Returns the messages to show,
/// in order (none when all is well); `file_read` tells whether the access file was
/// read or absent (false when it exists but cannot be read).
std::vector<std::string> Load_BACnet_Access(const std::filesystem::path& project_dir,
                                            BACnet_Access_Tables& tables,
                                            bool* file_read = nullptr);

/// The document of both tables: each table's rows up to the first empty key, all
/// attributes in order, cell texts untrimmed, and the comment "SW_VERSION = 1.203"
/// after the document element.
void Build_Access_Document(const Access_Table& read, const Access_Table& write, int app_bacnet_type,
                           pugi::xml_document& doc);

/// Writes the access file atomically (see Build_Access_Document).
bool Save_Access_File(const std::filesystem::path& file, const Access_Table& read,
                      const Access_Table& write, int app_bacnet_type, std::string& error);

} // namespace kt
