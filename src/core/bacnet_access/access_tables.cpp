/*
 * Holds the BACnet read and write tables as rows of text cells and moves them between memory and
 * the XML access file. Two constant column arrays drive this: one entry gives a cell its XML
 * attribute, its start value and its value when the attribute is absent, so resetting, loading and
 * saving loop over the same entries. A load resets both tables before filling them, so a failed
 * one leaves start values and not a mix. The BACnet type from the ParGen file picks the key
 * column, and the first row with a blank key ends what is saved.
 */
#include "bacnet_access/access_tables.h"

#include <array>

#include "bacnet_access/code_tables.h"
#include "common/convert.h"
#include "common/text.h"
#include "common/xml.h"
#include "texts/extra_texts.h"
#include "texts/text_table.h"

namespace kt {

namespace {

using E = Editor_Kind;
using L = List_Source;

// Columns that share a background read as one group in the grid; the four destination columns, for
// example, are all Lilac.
constexpr std::uint32_t Orange = 0xFFD8B0;
constexpr std::uint32_t Cyan = 0xE0FAFE;
constexpr std::uint32_t Lilac = 0xD5D5FF;
constexpr std::uint32_t Green = 0xA8FFA8;
constexpr std::uint32_t Yellow = 0xFFFFA8;
constexpr std::uint32_t Pink = 0xFCD6F4;
constexpr std::uint32_t Teal = 0xC9E4E4;
constexpr std::uint32_t White = 0xFFFFFF;

// attribute, header, header (type 1), editor, list, new, missing, width, colour
constexpr std::array<Column_Spec, Read_Col::Count> Read_Spec{{
    {"Enable", 690, 690, E::Check_Box, L::None, "Y", "Y", 45, Orange},
    {"IP_Address_Slave_ID", 609, 610, E::Text, L::None, "", "", 90, Cyan},
    {"Object_Type", 611, 611, E::List_With_Text, L::Object_Types_Read, "", "", 125, Cyan},
    {"Instance", 612, 612, E::Text, L::None, "", "", 56, Cyan},
    {"Property", 613, 613, E::List_With_Text, L::Properties_Read, "", "", 115, Cyan},
    {"NumByte", 614, 614, E::Text, L::None, "", "", 45, Cyan},
    {"Enable_Destination", 662, 662, E::Check_Box, L::None, "", "N", 50, Lilac},
    {"Destination_Network", 663, 663, E::Text, L::None, "", "", 45, Lilac},
    {"Destination_Length", 664, 664, E::Pick_List, L::Destination_Lengths, "", "", 45, Lilac},
    {"Destination_Address", 665, 665, E::Text, L::None, "", "", 60, Lilac},
    {"PollTime", 615, 615, E::Text, L::None, "", "", 58, Green},
    {"MaxError", 616, 616, E::Text, L::None, "", "", 50, Yellow},
    {"Position", 617, 617, E::Pick_List, L::Positions, "", "", 56, Pink},
    {"StartBit", 618, 618, E::Pick_List, L::Start_Bits, "", "", 56, Pink},
    {"Swap", 660, 660, E::Check_Box, L::None, "", "N", 38, Orange},
    {"FloatToInt", 694, 694, E::Check_Box, L::None, "", "N", 75, Teal},
    {"MultiplicationFactor", 695, 695, E::Text, L::None, "", "", 75, Teal},
    {"Mnemonic", 619, 619, E::Text, L::None, "", "", 307, White},
}};

// Entry k describes column k of Write_Col, so the order here must follow that enum, and it also
// sets the attribute order in the file. An entry too many does not compile, but one too few would
// leave a zeroed entry at the end. Only the device column has two different header texts (621, and
// 622 for type 1). Enable is "Y" both in a new row and when its attribute is absent; the other
// check boxes start empty and become "N" when absent.
constexpr std::array<Column_Spec, Write_Col::Count> Write_Spec{{
    {"Enable", 691, 691, E::Check_Box, L::None, "Y", "Y", 45, Orange},
    {"IP_Address_Slave_ID", 621, 622, E::Text, L::None, "", "", 90, Cyan},
    {"Object_Type", 623, 623, E::List_With_Text, L::Object_Types_Write, "", "", 125, Cyan},
    {"Data_Type", 624, 624, E::Pick_List, L::Data_Types, "", "", 100, Cyan},
    {"Instance", 625, 625, E::Text, L::None, "", "", 56, Cyan},
    {"Property", 626, 626, E::List_With_Text, L::Properties_Write, "", "", 100, Cyan},
    {"Priority", 627, 627, E::Text, L::None, "", "", 56, Cyan},
    {"NumByte", 628, 628, E::Text, L::None, "", "", 45, Cyan},
    {"Enable_Destination", 666, 666, E::Check_Box, L::None, "", "N", 50, Lilac},
    {"Destination_Network", 667, 667, E::Text, L::None, "", "", 45, Lilac},
    {"Destination_Length", 668, 668, E::Pick_List, L::Destination_Lengths, "", "", 45, Lilac},
    {"Destination_Address", 669, 669, E::Text, L::None, "", "", 60, Lilac},
    {"OnChange", 629, 629, E::Check_Box, L::None, "", "N", 55, Green},
    {"OnTimer", 630, 630, E::Check_Box, L::None, "", "N", 45, Green},
    {"PollTime", 631, 631, E::Text, L::None, "", "", 58, Green},
    {"MaxError", 632, 632, E::Text, L::None, "", "", 50, Yellow},
    {"Position", 633, 633, E::Pick_List, L::Positions, "", "", 56, Pink},
    {"StartBit", 634, 634, E::Pick_List, L::Start_Bits, "", "", 56, Pink},
    {"Swap", 661, 661, E::Check_Box, L::None, "", "N", 38, Orange},
    {"IntToFloat", 696, 696, E::Check_Box, L::None, "", "N", 75, Teal},
    {"MultiplicationFactor", 697, 697, E::Text, L::None, "", "", 75, Teal},
    {"Mnemonic", 635, 635, E::Text, L::None, "", "", 66, White},
}};

// Written as the document element's name on saving; on loading it only fills the message about a
// missing root.
constexpr const char* Root_Name = "BACnet_Master_Access";
constexpr const char* Read_Name = "BACnet_Read";
constexpr const char* Write_Name = "BACnet_Write";
// Used for saving only: the loader takes a child element of any name as a row.
constexpr const char* Row_Name = "row";
// Written on saving and not looked at on loading.
constexpr const char* Version_Comment = "SW_VERSION = 1.203";

/// Fills a table from the children of its element: the k-th element child fills
/// row k. Comments, processing instructions and stray text between the rows are
/// not rows (read literally they would load as an empty row and end the table).
void Load_Table(const pugi::xml_node& element, Access_Table& table) {
    // The caller must have reset the table: rows beyond the last element are not touched here and
    // keep their start values.
    const auto columns = table.Columns();
    int row = 0;
    for (const pugi::xml_node& child : element.children()) {
        // Elements after the 512th are ignored, since the table has no row to hold them.
        if (row >= Access_Row_Count) {
            break;
        }
        if (child.type() != pugi::node_element) {
            continue;
        }
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // pugixml wants a zero-terminated name, which a string_view does not promise, hence
            // the temporary string.
            const pugi::xml_attribute a =
                child.attribute(std::string(columns[c].attribute).c_str());
            // An absent attribute differs from an empty one: a row without Swap gets "N", while
            // Swap="" stays an empty cell.
            table.Cell(row, static_cast<int>(c)) =
                a ? std::string(a.value()) : std::string(columns[c].missing_value);
        }
        // Counted only for elements, so a comment between two rows leaves no gap in the table.
        ++row;
    }
}

void Save_Table(const Access_Table& table, int app_bacnet_type, pugi::xml_node element) {
    const auto columns = table.Columns();
    // The rows that are written depend on the BACnet type. With type 0 and devices in rows 0, 1
    // and 3, row 2 has a blank key, so two rows are written and row 3 is left out.
    const int rows = table.Content_Rows(app_bacnet_type);
    for (int r = 0; r < rows; ++r) {
        pugi::xml_node row = element.append_child(Row_Name);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            row.append_attribute(std::string(columns[c].attribute).c_str())
                .set_value(table.Cell(r, static_cast<int>(c)).c_str());
        }
    }
}

} // namespace

std::vector<std::string> List_Items(List_Source source) {
    // There is no default label, so a compiler that checks switches over enums can point out a new
    // List_Source that has no case.
    switch (source) {
    case L::None:
        return {};
    case L::Object_Types_Read:
        return Object_Type_Read_List();
    case L::Object_Types_Write:
        return Object_Type_Write_List();
    case L::Properties_Read:
        return Property_Read_List();
    case L::Properties_Write:
        return Property_Write_List();
    case L::Data_Types:
        return Data_Type_List();
    case L::Destination_Lengths:
        return Destination_Length_List();
    case L::Positions:
        return Position_List();
    case L::Start_Bits:
        return Start_Bit_List();
    }
    // Reached only with a value that is none of the enumerators.
    return {};
}

// The span points into a constant array with static storage, so callers may keep it as long as
// they like.
std::span<const Column_Spec> Read_Columns() {
    return Read_Spec;
}
std::span<const Column_Spec> Write_Columns() {
    return Write_Spec;
}
std::span<const Column_Spec> Access_Columns(Access_Kind kind) {
    return kind == Access_Kind::Read ? Read_Columns() : Write_Columns();
}

int Row_Number_Header(Access_Kind kind) {
    return kind == Access_Kind::Read ? 608 : 620;
}

// The one place that decides which types use the device column; the key column, and through it the
// saved row count, follows from it.
bool Device_Column_Used(int app_bacnet_type) {
    return app_bacnet_type == 0 || app_bacnet_type == 1;
}

// One answer serves both kinds because the asserts stop the build if the device or object type
// column moves in only one of the tables. The int{} conversions let two unrelated enums be
// compared as plain numbers. Type 1 gives column 1 (device), type 2 gives column 2 (object type).
int Key_Column(Access_Kind kind, int app_bacnet_type) {
    // The device and object type columns have the same place in both tables.
    static_assert(int{Read_Col::Device} == int{Write_Col::Device});
    static_assert(int{Read_Col::Object_Type} == int{Write_Col::Object_Type});
    (void)kind;
    return Device_Column_Used(app_bacnet_type) ? Read_Col::Device : Read_Col::Object_Type;
}

// Read_Col::Device also indexes the write columns, which the asserts in Key_Column allow. For the
// read table, type 1 gives 610 and any other type 609.
int Device_Header_Text(Access_Kind kind, int app_bacnet_type) {
    const Column_Spec& c = Access_Columns(kind)[Read_Col::Device];
    return app_bacnet_type == 1 ? c.header_text_slave : c.header_text;
}

// ---- Access_Table ------------------------------------------------------------

Access_Table::Access_Table(Access_Kind kind) : kind_(kind), rows_(Access_Row_Count) {
    // rows_ starts as 512 vectors without cells; this gives each row its full width, which Cell
    // and Content_Rows rely on when they index.
    Reset();
}

int Access_Table::Column_Index(std::string_view attribute) const {
    const auto columns = Columns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].attribute == attribute) {
            return static_cast<int>(c);
        }
    }
    return -1;
}

void Access_Table::Reset() {
    for (int r = 0; r < Access_Row_Count; ++r) {
        Reset_Row(r);
    }
}

// The row must lie in 0..511. The resize matters on the first call, from the constructor; later
// calls find the width already right and just overwrite the cells.
void Access_Table::Reset_Row(int row) {
    const auto columns = Columns();
    Row& cells = rows_[row];
    cells.resize(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        cells[c] = columns[c].new_value;
    }
}

// Unlike Reset_Row, this leaves Enable empty instead of "Y". The key cell is blank too, so the
// table's content ends at this row until a key is entered, even if the rows below are filled.
void Access_Table::Clear_Row(int row) {
    Row& cells = rows_[row];
    cells.assign(Columns().size(), std::string());
}

// Gives the row the cells that a row element without attributes would load: "Y" in Enable, "N" in
// the other check boxes and empty text elsewhere.
void Access_Table::Set_Row_Missing(int row) {
    const auto columns = Columns();
    Row& cells = rows_[row];
    cells.resize(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        cells[c] = columns[c].missing_value;
    }
}

// A key of blanks only counts as empty. A freshly reset table gives 0, because neither possible
// key column has a start value.
int Access_Table::Content_Rows(int app_bacnet_type) const {
    const int key = Key_Column(kind_, app_bacnet_type);
    for (int r = 0; r < Access_Row_Count; ++r) {
        if (Trim_View(rows_[r][key]).empty()) {
            return r;
        }
    }
    // No blank key was found, so the whole table is content.
    return Access_Row_Count;
}

// ---- Loading -------------------------------------------------------------------

int Read_App_BACnet_Type(const std::filesystem::path& pargen_file, std::string& message) {
    // Emptied first because Load_BACnet_Access takes an empty message as success.
    message.clear();
    pugi::xml_document doc;
    std::string error;
    bool missing = false;
    if (!Load_Xml_File(pargen_file, doc, error, &missing)) {
        // A missing file gives text 657 alone; a file that exists but fails to load puts the
        // reading error on a line before it.
        message = missing ? Txt(657) : error + "\n" + Txt(657);
        return 0;
    }
    const std::optional<std::string> text =
        Child_Text(doc.document_element(), "BACnet_Master_Type");
    if (!text) {
        message = Txt(657);
        return 0;
    }
    // Text that is not a number gives type 0 without a message, so a result of 0 does not by
    // itself mean that the load failed.
    return Str_To_Int_Def(*text, 0);
}

bool Load_Access_Document(const pugi::xml_document& doc, Access_Table& read, Access_Table& write,
                          std::string& error) {
    // Done before any check, so each failing return below leaves both tables at their start
    // values.
    read.Reset();
    write.Reset();
    // The root is the document element whatever its name, as the compiler reads it.
    const pugi::xml_node root = doc.document_element();
    if (!root) {
        error = Txt(Text_Root_Missing);
        Replace_Arg(error, "%1", Root_Name);
        return false;
    }
    const pugi::xml_node read_node = root.child(Read_Name);
    const pugi::xml_node write_node = root.child(Write_Name);
    // Both elements are checked before either table is filled, so a document with only one of them
    // loads nothing. The message names one element: BACnet_Read when both are absent, BACnet_Write
    // only when BACnet_Read is there.
    if (!read_node || !write_node) {
        error = Txt(Text_Element_Missing);
        Replace_Arg(error, "%1", read_node ? Write_Name : Read_Name);
        return false;
    }
    Load_Table(read_node, read);
    Load_Table(write_node, write);
    return true;
}

namespace {

// Puts the file name in place of %1 and the reason in place of %2, so reading errors and structure
// errors reach the user in the same form.
std::string Unreadable_Access_Message(const std::filesystem::path& file, const std::string& reason) {
    std::string text = Txt(Text_Access_Unreadable);
    Replace_Arg(text, "%1", file.string());
    Replace_Arg(text, "%2", reason);
    return text;
}

} // namespace

bool Load_Access_File(const std::filesystem::path& file, Access_Table& read, Access_Table& write,
                      std::string& error) {
    read.Reset();
    write.Reset();
    error.clear();
    pugi::xml_document doc;
    bool missing = false;
    std::string reason;
    if (!Load_Xml_File(file, doc, reason, &missing)) {
        // A project without an access file is a valid, empty one: the tables keep their start
        // values and error stays empty.
        if (missing) {
            return true;
        }
        error = Unreadable_Access_Message(file, reason);
        return false;
    }
    // The reason comes back bare and is wrapped with the file name here, as for a reading error.
    if (!Load_Access_Document(doc, read, write, reason)) {
        error = Unreadable_Access_Message(file, reason);
        return false;
    }
    return true;
}

std::vector<std::string> Load_BACnet_Access(const std::filesystem::path& project_dir,
                                            BACnet_Access_Tables& tables, bool* file_read) {
    std::vector<std::string> messages;
    std::string message;
    // A failure here does not stop the load: the type is then 0 and the access file is still read,
    // so up to two messages can come back.
    tables.App_BACnet_Type = Read_App_BACnet_Type(project_dir / ParGen_File_Name, message);
    if (!message.empty()) {
        messages.push_back(message);
    }
    // Load_Access_File empties message at its start, so the text from the ParGen file cannot show
    // up again as an access file error.
    const bool ok =
        Load_Access_File(project_dir / Access_File_Name, tables.read, tables.write, message);
    if (!ok) {
        messages.push_back(message);
    }
    // The pointer is optional; the header gives it a default of nullptr.
    if (file_read) {
        *file_read = ok;
    }
    return messages;
}

// ---- Saving --------------------------------------------------------------------

void Build_Access_Document(const Access_Table& read, const Access_Table& write, int app_bacnet_type,
                           pugi::xml_document& doc) {
    // Drops whatever the document held, so a caller can use the same one again.
    doc.reset();
    pugi::xml_node root = doc.append_child(Root_Name);
    // Appended to the document and not to the root, which places the comment after the document
    // element. The rows added to the root below do not change that order.
    doc.append_child(pugi::node_comment).set_value(Version_Comment);
    Save_Table(read, app_bacnet_type, root.append_child(Read_Name));
    Save_Table(write, app_bacnet_type, root.append_child(Write_Name));
}

// The type passed here decides which rows are kept, so it should be the one the tables were edited
// with: rows keyed by object type alone have a blank device cell and would end the table at once
// under type 0.
bool Save_Access_File(const std::filesystem::path& file, const Access_Table& read,
                      const Access_Table& write, int app_bacnet_type, std::string& error) {
    pugi::xml_document doc;
    Build_Access_Document(read, write, app_bacnet_type, doc);
    error.clear();
    return Save_Xml_File(doc, file, &error);
}

} // namespace kt
