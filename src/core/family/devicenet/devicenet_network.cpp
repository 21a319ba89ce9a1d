/*
 * Declares the DeviceNet network list for the shared table code and adds two rules to it. Loading
 * runs the common loader first; if that stopped at an incomplete row, the file is read a second
 * time to name the missing attribute, and the outcome becomes a refusal. The check applies the
 * range rules to the rows in use.
 */
#include "family/devicenet/devicenet_network.h"

#include <array>

#include "common/xml.h"
#include "family/common/range_check.h"

namespace kt::family {

namespace {

constexpr int Text_Cannot_Read = 2654;
constexpr int Text_Missing_Attribute = 2651;

constexpr std::array<Range_Rule, 3> Rules{{
    {DeviceNet_Net_Col::ID, 0, 63, 1513},
    {DeviceNet_Net_Col::NB_IN, 0, 65535, 1514},
    {DeviceNet_Net_Col::NB_OUT, 0, 65535, 1515},
}};

} // namespace

const File& DeviceNet_Network_File() {
    static const File file = [] {
        Table t;
        t.row_count = 64;
        t.key_column = DeviceNet_Net_Col::ID;
        t.row_number_header = 1506;
        t.row_number_width = 40;
        const std::array<const char*, 4> attributes{"ID", "NB_IN", "NB_OUT", "Mnemonic"};
        const std::array<int, 4> widths{80, 85, 85, 320};
        for (std::size_t c = 0; c < attributes.size(); ++c) {
            Column col;
            col.attribute = attributes[c];
            // The four header texts are consecutive, 1507 to 1510, in column order.
            col.header_text = 1507 + static_cast<int>(c);
            col.width = widths[c];
            col.if_missing = If_Missing::Stop;
            t.columns.push_back(std::move(col));
        }
        File f;
        f.file_name = "DeviceNet_Master_Network.xml";
        f.root = "DeviceNet_Master_Net";
        f.tables.push_back(std::move(t));
        f.tables_required = true; // a document that is not well-formed is refused
        return f;
    }();
    return file;
}

Load_Result Load_DeviceNet_Network(const std::filesystem::path& path, File_Data& data) {
    const File& file = DeviceNet_Network_File();
    Load_Result result = Load_File(file, path, data);
    const int rows = file.tables[0].row_count;
    // A stop at row 64 or later means the list is longer than the table, so the 64 rows loaded are
    // kept; a stop at rows 0 to 63 goes on to be refused.
    if (result.status != Load_Result::Status::Partial || result.row >= rows) {
        return result;
    }
    // A row that lacks an attribute: name it, and load nothing.
    pugi::xml_document doc;
    std::string error;
    Load_Xml_File(path, doc, error);
    const std::vector<Raw_Row> raw = Raw_Rows(file.tables[0], First_Node(doc));
    const Raw_Row& row = raw.at(static_cast<std::size_t>(result.row));
    std::string attribute;
    // Ends at the first missing attribute in column order; only that one is named.
    for (std::size_t c = 0; c < row.cells.size() && attribute.empty(); ++c) {
        if (!row.cells[c]) {
            attribute = file.tables[0].columns[c].attribute;
        }
    }
    // Drops the rows loaded before the faulty one, so a refusal hands back no half-read list.
    data = Reset_Data(file);
    result.status = Load_Result::Status::Refused;
    result.message = Format_Text(
        Text_Cannot_Read,
        {path.string(), Format_Text(Text_Missing_Attribute,
                                    {std::to_string(result.row + 1), file.root, attribute})});
    return result;
}

std::string DeviceNet_Network_Check(const File_Data& data) {
    const File& file = DeviceNet_Network_File();
    const Rows& rows = data.tables[0];
    // Rows from the first blank ID onward are not checked.
    return Check_Ranges(rows, Content_Rows(file.tables[0], rows), Rules, 1512);
}

} // namespace kt::family
